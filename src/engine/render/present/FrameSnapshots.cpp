/*
 * Saves the drawn screen as PNG files from the engine's end-of-frame and shutdown calls. Both
 * hooks do nothing until Start has stored a renderer, and both go through WriteNow, which reads
 * the pixels back, encodes them and notes the frame number in lastWritten_. Shutdown compares that
 * number with the renderer's, so a final frame that is already on disk is not written twice.
 */
#include "engine/render/present/FrameSnapshots.h"

#include <fmt/format.h>

#include "engine/assets/Png.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

Status FrameSnapshots::Start(gl::GlRenderer& renderer, std::filesystem::path folder, int every) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    return Status::Fail(fmt::format("the snapshot folder {} cannot be made: {}", folder.string(), ec ? ec.message() : "not a folder"));
  }
  renderer_ = &renderer;
  folder_ = std::move(folder);
  every_ = every;
  return {};
}

Status FrameSnapshots::WriteNow() {
  if (!renderer_) return Status::Fail("no renderer to take frames from");
  const int64_t frame = renderer_->Stats().frame;
  if (frame < 0) return Status::Fail("nothing has been drawn yet");
  const gl::GlTarget& screen = renderer_->ScreenTarget();
  std::vector<Color32> pixels = renderer_->ReadScreen();
  std::optional<std::string> png = EncodePng(screen.Width(), screen.Height(), pixels);
  if (!png) return Status::Fail("the frame cannot be encoded as PNG");
  const std::filesystem::path file = folder_ / fmt::format("frame-{:06}.png", frame);
  if (Status s = WriteFileAtomically(file, *png); !s) return Status::Fail(fmt::format("{}: {}", file.string(), s.Error()));
  // Set only after the file is written, so a last frame whose periodic write failed is tried again
  // at shutdown.
  lastWritten_ = frame;
  written_.push_back(file);
  return {};
}

void FrameSnapshots::OnEndOfFrame() {
  if (!renderer_ || every_ < 1) return;
  const int64_t frame = renderer_->Stats().frame;
  // A renderer frame that differs from the clock's means the picture is not of this frame. With
  // every_ at 60, frames 0, 60 and 120 pass.
  if (frame != engine_.Clock().frameCount || frame % every_ != 0) return;
  if (Status s = WriteNow(); !s) Log::Errorf("snapshot: {}", s.Error());
}

void FrameSnapshots::OnShutdown() {
  if (!renderer_ || renderer_->Stats().frame < 0 || renderer_->Stats().frame == lastWritten_) return;
  if (Status s = WriteNow(); !s) Log::Errorf("snapshot of the last frame: {}", s.Error());
}

}  // namespace engine
