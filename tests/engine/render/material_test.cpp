// Materials shared and instanced per renderer, their properties against the shader's
// declarations, shaders by name and the global shader values.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture3D.h"
#include "engine/scene/GameObject.h"
#include "support/ScriptFixture.h"

using namespace engine;

namespace {

// Adds nothing to ScriptTest but the suite's name. The log, the Lua state and the Run, Eval and
// Step helpers used below are inherited.
class Materials : public testsupport::ScriptTest {};

// The tests lean on the properties this shader declares and on their defaults. Property names must
// match the shader's spelling letter for letter, as in _DissovleGlow: another spelling would name
// an undeclared property, which reads as zero.
constexpr const char* kTank = "Ironvale/Tanks_Player_S";

TEST_F(Materials, AnInstanceChangesItsRendererOnlyAndTheSharedMaterialReachesTheOthers) {
  // Held by a shared_ptr because three renderers and the test use the same object. The checks
  // below depend on it being one object and not three equal ones.
  auto body = std::make_shared<Material>(kTank, "Body");
  auto& a = GameObject::Create("a").AddComponent<MeshRenderer>();
  auto& b = GameObject::Create("b").AddComponent<MeshRenderer>();
  auto& c = GameObject::Create("c").AddComponent<SkinnedMeshRenderer>();
  // The casts give the list a single element type; MeshRenderer and SkinnedMeshRenderer pointers
  // side by side would not deduce one.
  for (Renderer* r : {static_cast<Renderer*>(&a), static_cast<Renderer*>(&b), static_cast<Renderer*>(&c)}) {
    r->SetSharedMaterial(body);
  }

  // The rim flash of one unit: its own instance.
  a.GetMaterial()->SetColor("_RimColor", Color::Red());
  a.GetMaterial()->SetFloat("_RimPower", 2);
  // GetMaterial gave the first renderer its own copy before the write, so the shared material
  // still reads the shader's default of 0 and not 2.
  EXPECT_EQ(body->GetFloat("_RimPower"), 0);
  EXPECT_EQ(b.SharedMaterial()->GetColor("_RimColor"), Color::White());

  // A change of the shared material reaches every renderer still sharing it, not the instance.
  body->SetFloat("_DissovleRate", 0.5f);
  EXPECT_EQ(b.SharedMaterial()->GetFloat("_DissovleRate"), 0.5f);
  // The skinned renderer goes through the same Renderer interface, so sharing has to work for it
  // as it does for the mesh renderers.
  EXPECT_EQ(c.SharedMaterial()->GetFloat("_DissovleRate"), 0.5f);
  EXPECT_EQ(a.GetMaterial()->GetFloat("_DissovleRate"), 0) << "the instance was copied before the change";

  // A material set as the renderer's own is not copied: its holders see its changes.
  auto swap = std::make_shared<Material>(kTank, "Fade");
  // Until here this renderer shared the body material. SetMaterial replaces that with an object
  // the test also holds.
  c.SetMaterial(swap);
  // Compares addresses: equal contents would not be enough, since a copy would also have those.
  EXPECT_EQ(c.GetMaterial(), swap.get());
  c.GetMaterial()->SetFloat("_RimPower", 1);
  EXPECT_EQ(swap->GetFloat("_RimPower"), 1);
  // A material handed over by SetMaterial counts as the renderer's instance, even though no copy
  // was made.
  EXPECT_TRUE(c.HasMaterialInstance());
}

// A read looks at the value set on the material, then at the default the shader declares, and ends
// at zero, Color::Clear() or a null texture. The table goes through the fallbacks for numbers, and
// the lines after it check textures and set values.
TEST_F(Materials, ReadsFallBackToTheShadersDefaultsThenToEmptyValues) {
  Material m(kTank);
  auto strip = std::make_shared<Texture2D>(4, 4);
  // Set before the table runs, so that the _MainTex row asks a property that really holds a
  // texture for a number.
  m.SetTexture("_MainTex", strip);
  // columns: property, float read, colour read (the same numbers as a vector)
  struct Row {
    const char* name;
    float f;
    Color color;
  } rows[] = {
      {"_RimPower", 0, Color::Clear()},                                   // declared float
      {"_X_Range", 2, Color::Clear()},                                    // declared float, not 0
      {"_RimColor", 0, Color::White()},                                   // declared colour
      {"_DissovleGlow", 0, Color(0, 0.65098f, 1, 1)},                     // declared colour
      {"_Missing", 0, Color::Clear()},                                    // neither
      {"_MainTex", 0, Color::Clear()},                                    // a texture reads as no number
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(m.GetFloat(r.name), r.f);
    EXPECT_EQ(m.GetColor(r.name), r.color);
    // The vector must be the colour's four numbers unchanged, so _DissovleGlow has to come back as
    // 0, 0.65098, 1, 1 with no conversion on the way.
    EXPECT_EQ(m.GetVector(r.name), r.color.ToVector4());
  }
  EXPECT_TRUE(m.HasProperty("_RimPower"));
  // The loop above has already read this name three times, so this also shows that a read does not
  // add a property.
  EXPECT_FALSE(m.HasProperty("_Missing"));
  EXPECT_EQ(m.GetTexture("_MainTex"), strip);
  // A float property asked for a texture gives null, the counterpart of the _MainTex row in the
  // table.
  EXPECT_EQ(m.GetTexture("_RimPower"), nullptr);

  // A colour and a vector are the same four numbers.
  m.SetVector("_RimColor", {0.5f, 0.25f, 0, 1});
  EXPECT_EQ(m.GetColor("_RimColor"), Color(0.5f, 0.25f, 0, 1));
  // Names the shader does not declare are kept for another shader.
  m.SetFloat("_Undeclared", 3);
  EXPECT_TRUE(m.HasProperty("_Undeclared"));
  EXPECT_EQ(m.GetFloat("_Undeclared"), 3);
}

TEST_F(Materials, AWriteOfTheWrongKindIsLoggedAndChangesNothing) {
  Material m(kTank, "Body");
  auto lut = std::shared_ptr<Texture3D>(*Texture3D::Create(4, 4, 4));
  // Taken before the refused writes, so that the comparison below shows they left the version
  // alone. A version that moved would announce a change that did not happen.
  const uint64_t version = m.Version();
  m.SetColor("_RimPower", Color::Red());
  m.SetFloat("_RimColor", 1);
  m.SetTexture("_RimColor", lut);
  m.SetTexture("_MainTex", lut);  // a 3D texture where the shader samples 2D
  EXPECT_EQ(m.GetFloat("_RimPower"), 0);
  EXPECT_EQ(m.GetColor("_RimColor"), Color::White());
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(m.Version(), version);
  EXPECT_TRUE(log_.Contains("Material 'Body': '_RimPower' is a Float property of shader 'Ironvale/Tanks_Player_S'; a colour cannot be set to it"));
  EXPECT_TRUE(log_.Contains("'_MainTex' of shader 'Ironvale/Tanks_Player_S' takes a 2D texture, not the Texture3D"));
  // One error for each of the four writes above: a colour to a float, a float to a colour, a
  // texture to a colour and a 3D texture to a 2D slot.
  EXPECT_EQ(log_.Messages(LogType::Error).size(), 4u);

  // The colour-grading shader's table is a volume.
  Material grading("Hidden/MLPE/MLPEColorGrading3DLUT");
  // The very texture refused above is accepted here: what decides is the kind the shader declares
  // for the property, not the texture alone.
  grading.SetTexture("_LutTex", lut);
  EXPECT_EQ(grading.GetTexture("_LutTex"), lut);
  EXPECT_EQ(grading.PassCount(), 2);
}

TEST_F(Materials, TextureOffsetAndScaleAreTheVectorTheShaderReads) {
  Material track("Ironvale/Track");
  EXPECT_EQ(track.GetTextureOffset("_Main_Tex"), Vector2(0, 0));
  // A scale of one and an offset of zero leave texture coordinates as they are, so an untouched
  // material draws its texture unchanged.
  EXPECT_EQ(track.GetTextureScale("_Main_Tex"), Vector2(1, 1));
  track.SetTextureOffset("_Main_Tex", {0, 0.75f});
  track.SetTextureScale("_Main_Tex", {2, 1});
  // Scale fills x and y, offset fills z and w: scale (2, 1) with offset (0, 0.75) is (2, 1, 0,
  // 0.75).
  EXPECT_EQ(track.GetVector("_Main_Tex_ST"), Vector4(2, 1, 0, 0.75f));
  // The scale was written after the offset, and both live in one vector, so each setter has to
  // keep the other's half.
  EXPECT_EQ(track.GetTextureOffset("_Main_Tex"), Vector2(0, 0.75f));
}

// Find returns null for an unknown name, but a material made with that name still gets a shader
// object, one that keeps the name and reports itself unsupported. The "standard" row shows that
// case matters, and the last row covers the empty name.
TEST_F(Materials, ShadersAreFoundByNameAndAnUnknownNameIsNotSupported) {
  // columns: name, found, passes
  struct Row {
    const char* name;
    bool found;
  } rows[] = {{"Standard", true},         {"Unlit/Color", true},         {"Unlit/Texture", true},
              {"Ironvale/Tanks_Player_S", true}, {"Ironvale/Tanks_Player_P", true}, {"VFX/FX_Glow", true},
              {"Ironvale/PrisonLight", true},   {"Hidden/MLPE/MLPEColorGrading3DLUT", true},
              {"standard", false},        {"Custom/Nope", false},        {"", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Shader* s = Shader::Find(r.name);
    EXPECT_EQ(s != nullptr, r.found);
    Material m(r.name);
    EXPECT_EQ(m.GetShader()->Name(), r.name);
    EXPECT_EQ(m.GetShader()->IsSupported(), r.found);
    if (s) {
      // A known name leads to the same shader object by both routes, so pointers can be compared.
      EXPECT_EQ(m.GetShader(), s);
    }
  }
  Material unknown("Custom/Nope");
  EXPECT_EQ(unknown.GetShader()->GetPropertyCount(), 0);
  // The second material is a temporary of its own, yet both point at the same shader object.
  EXPECT_EQ(unknown.GetShader(), Material("Custom/Nope").GetShader()) << "one stand-in per name";

  Shader* glow = Shader::Find("VFX/FX_Glow");
  ASSERT_NE(glow, nullptr);
  const int rate = glow->FindPropertyIndex("_Rate");
  // Stops the test on a name that was not found, since the index is used on the next line.
  ASSERT_GE(rate, 0);
  EXPECT_EQ(glow->GetPropertyType(rate), ShaderPropertyType::Range);
  EXPECT_EQ(glow->FindPropertyIndex("_Nope"), -1);
  // An index outside the property list gives an empty name and does not fail.
  EXPECT_EQ(glow->GetPropertyName(99), "");
}

TEST_F(Materials, ScriptsMakeFindAndChangeMaterialsAndGlobals) {
  auto& renderer = GameObject::Create("Prison").AddComponent<MeshRenderer>();
  M().SetGlobal<Renderer*>("renderer", &renderer);
  // Reading renderer.material makes the instance, so the red written through it leaves the local
  // "light" white. "copy" is left global on purpose: the later Eval and Run calls need to reach
  // it, while "light" ends with this chunk.
  Run(R"lua(
    assert(Engine.Shader.Find("No/Such") == nil)
    local light = Engine.Material(Engine.Shader.Find("Ironvale/PrisonLight"))
    assert(light.shader.name == "Ironvale/PrisonLight" and light.renderQueue == 3000)
    assert(light:GetColor("_Fr_Color") == Engine.Color(1, 1, 1, 1), "the shader's default")
    renderer.sharedMaterial = light
    renderer.material:SetColor("_Fr_Color", Engine.Color(1, 0, 0, 1))
    assert(light:GetColor("_Fr_Color") == Engine.Color(1, 1, 1, 1))
    copy = Engine.Material(renderer.material)
    assert(copy:GetColor("_Fr_Color") == Engine.Color(1, 0, 0, 1) and copy ~= renderer.material)
    light.shader = Engine.Shader.Find("Unlit/Color")
    assert(light.shaderName == "Unlit/Color" and light:HasProperty("_Color"))
    Engine.Shader.SetGlobalFloat("_UnscaledTime", 12.5)
    assert(Engine.Shader.GetGlobalFloat("_UnscaledTime") == 12.5 and Engine.Shader.GetGlobalFloat("_Other") == 0)
  )lua");
  // Script-made materials stay until they are destroyed.
  Step(2);
  // The name carries one "(Instance)" suffix, although the material was made from one that was
  // itself an instance.
  EXPECT_TRUE(Eval<bool>("copy ~= nil and copy.name == 'Ironvale/PrisonLight (Instance)'"));
  Run("Engine.Object.Destroy(copy)");
  Step();
  // The Lua global still holds its reference after the object is gone, so the test asks IsNull and
  // does not compare with nil.
  EXPECT_TRUE(Eval<bool>("Engine.Object.IsNull(copy)"));
}

}  // namespace
