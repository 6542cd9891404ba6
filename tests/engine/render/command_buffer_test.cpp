// Command buffers attached to cameras at their events: run in the order of the events,
// and of their adding within one event, around the camera's drawing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Turns a rendered frame into short text lines, so that a whole order of drawing can be compared
// at once. A test attaches buffers to cameras, calls Step to render a frame, then reads Trace;
// changes made after a Step show up in the trace after the next one.
class CommandBuffers : public testsupport::ScriptTest {
 protected:
  // The frame's commands as "camera:what" lines: "Game:draw", "UI:buffer Blit".
  std::vector<std::string> Trace() {
    std::vector<std::string> out;
    // Other kinds of command are skipped, so a new kind does not disturb the expected lists.
    for (const RenderCommand& c : E().System<RenderSystem>().FrameCommands()) {
      const std::string cam = c.camera ? c.camera->GetGameObject().Name() : "?";
      if (c.kind == RenderCommand::Kind::DrawCamera) out.push_back(cam + ":draw");
      if (c.kind == RenderCommand::Kind::CommandBuffer) out.push_back(cam + ":buffer " + c.buffer->Name());
    }
    return out;
  }
  std::shared_ptr<CommandBuffer> Named(const char* name) {
    // Shared ownership: a buffer may be handed to a camera without the test keeping it, as
    // "GameAfter" is below.
    auto b = std::make_shared<CommandBuffer>();
    b->SetName(name);
    return b;
  }
};

// A camera's drawing is a single entry in the trace, so buffers at the Before event come ahead of
// it and those at the After events behind it.
TEST_F(CommandBuffers, BuffersRunAtTheirEventsInOrderAroundTheDrawing) {
  auto& game = GameObject::Create("Game").AddComponent<Camera>();
  auto& ui = GameObject::Create("UI").AddComponent<Camera>();
  // The higher depth puts everything of UI after everything of Game.
  ui.SetDepth(1);
  auto grade = Named("Grade");
  auto after = Named("After");
  auto last = Named("Last");
  auto early = Named("Early");
  // Added out of event order; at one event in the order added, a buffer added twice twice.
  ui.AddCommandBuffer(CameraEvent::AfterEverything, last);
  ui.AddCommandBuffer(CameraEvent::BeforeForwardOpaque, grade);
  ui.AddCommandBuffer(CameraEvent::AfterForwardAlpha, after);
  ui.AddCommandBuffer(CameraEvent::BeforeForwardOpaque, early);
  ui.AddCommandBuffer(CameraEvent::AfterForwardAlpha, after);
  // The camera's share is the one that keeps this buffer alive until the frame is traced.
  game.AddCommandBuffer(CameraEvent::AfterForwardOpaque, Named("GameAfter"));
  Step();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Game:draw", "Game:buffer GameAfter", "UI:buffer Grade", "UI:buffer Early",
                                               "UI:draw", "UI:buffer After", "UI:buffer After", "UI:buffer Last"}));

  // One call drops both entries of `after`: five were added to UI, so three remain, Grade, Early
  // and Last.
  ui.RemoveCommandBuffer(CameraEvent::AfterForwardAlpha, after.get());
  // `grade` is attached at another event; removal goes by event and buffer together, so the count
  // stays at three.
  ui.RemoveCommandBuffer(CameraEvent::AfterEverything, grade.get());  // not there: nothing
  EXPECT_EQ(ui.CommandBufferCount(), 3);
  // Takes Grade and Early together, leaving Last as UI's one buffer.
  ui.RemoveCommandBuffers(CameraEvent::BeforeForwardOpaque);
  game.RemoveAllCommandBuffers();
  Step();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Game:draw", "UI:draw", "UI:buffer Last"}));
}

// Records from Lua and reads the same buffer back in C++, to check how each kind of argument is
// stored.
TEST_F(CommandBuffers, ScriptsRecordABlitThroughAMaterialIntoTheCameraTarget) {
  auto& ui = GameObject::Create("UI").AddComponent<Camera>();
  M().SetGlobal<Camera*>("ui", &ui);
  // `cmd` stays global because the last chunk removes and clears it. The blits cover a texture to
  // a built-in target with a material and pass, and the reverse without a material.
  Run(R"lua(
    hdr = Engine.RenderTexture(750, 1334, 24)
    local grading = Engine.Material(Engine.Shader.Find("Hidden/MLPE/MLPEColorGrading3DLUT"))
    cmd = Engine.CommandBuffer()
    cmd.name = "ColorGrading3DLUT Blit"
    cmd:Blit(hdr, Engine.BuiltinRenderTextureType.CameraTarget, grading, 1)
    cmd:ClearRenderTarget(false, true, Engine.Color(0, 0, 0, 0))
    cmd:Blit(Engine.BuiltinRenderTextureType.CurrentActive, hdr)
    cmd:SetGlobalFloat("_LutAmount", 0.5)
    assert(cmd.sizeInCommands == 4)
    ui:AddCommandBuffer(Engine.CameraEvent.BeforeForwardOpaque, cmd)
    local got = ui:GetCommandBuffers(Engine.CameraEvent.BeforeForwardOpaque)
    assert(got.Count == 1 and got[0] == cmd and ui.commandBufferCount == 1)
  )lua");
  Step();
  std::vector<std::string> trace = Trace();
  // The four recorded commands appear as one entry, under the name set by the script.
  EXPECT_EQ(trace, (std::vector<std::string>{"UI:buffer ColorGrading3DLUT Blit", "UI:draw"}));
  // Kept in a local list, which is used again after the camera has dropped the buffer.
  const auto buffers = ui.GetCommandBuffers(CameraEvent::BeforeForwardOpaque);
  ASSERT_EQ(buffers.size(), 1u);
  const auto& commands = buffers[0]->Commands();
  ASSERT_EQ(commands.size(), 4u);
  const CommandBuffer::Command& blit = commands[0];
  EXPECT_EQ(blit.kind, CommandBuffer::Command::Kind::Blit);
  ASSERT_NE(blit.source.texture, nullptr);
  EXPECT_EQ(blit.source.texture->Width(), 750);
  // A null texture means that `builtin` names the target; the third command below has the two
  // sides swapped.
  EXPECT_EQ(blit.target.texture, nullptr);
  EXPECT_EQ(blit.target.builtin, BuiltinRenderTextureType::CameraTarget);
  ASSERT_NE(blit.material, nullptr);
  EXPECT_EQ(blit.material->ShaderName(), "Hidden/MLPE/MLPEColorGrading3DLUT");
  EXPECT_EQ(blit.pass, 1);
  EXPECT_EQ(commands[1].kind, CommandBuffer::Command::Kind::ClearRenderTarget);
  // The second argument of ClearRenderTarget, given as true in the script.
  EXPECT_TRUE(commands[1].clearColor);
  EXPECT_EQ(commands[2].source.builtin, BuiltinRenderTextureType::CurrentActive);
  // The same texture object as the first blit's source, not merely one of equal size.
  EXPECT_EQ(commands[2].target.texture, blit.source.texture);
  EXPECT_EQ(commands[2].material, nullptr) << "a plain copy";
  EXPECT_EQ(commands[3].name, "_LutAmount");

  // Must come after the checks above, since Clear empties the command list they read.
  Run("ui:RemoveCommandBuffer(Engine.CameraEvent.BeforeForwardOpaque, cmd); cmd:Clear()");
  EXPECT_EQ(ui.CommandBufferCount(), 0);
  // Clearing through Lua is seen here because the script and this list refer to one buffer.
  EXPECT_EQ(buffers[0]->SizeInCommands(), 0);
}

}  // namespace
