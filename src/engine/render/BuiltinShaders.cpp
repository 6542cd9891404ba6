// The engine's own shaders: what the game's materials name, with the properties their
// components set and the defaults the renderer starts from. Their GLSL ES code is the
// shader library's file of the same name (content/shaders/<name>.glsl).

#include "engine/render/ShaderLibrary.h"

namespace engine {

namespace {

using P = ShaderProperty;

constexpr int kOpaque = 2000;
constexpr int kTransparent = 3000;

std::shared_ptr<Shader> Make(std::string name, std::vector<ShaderProperty> properties, int passes = 1, int queue = kOpaque) {
  return std::make_shared<Shader>(std::move(name), std::move(properties), passes, queue);
}

// The rim light that shows a unit was hit: "_RimColor" and "_RimPower" (0: no rim).
void AddRim(std::vector<ShaderProperty>& p) {
  p.push_back(P::ColorValue("_RimColor", Color::White()));
  p.push_back(P::Float("_RimPower", 0));
}

}  // namespace

std::vector<std::shared_ptr<Shader>> BuiltinShaders() {
  std::vector<std::shared_ptr<Shader>> out;
  out.push_back(Make("Standard", {P::ColorValue("_Color", Color::White()), P::Tex("_MainTex"),
                                  P::Range("_Glossiness", 0.5f, 0, 1), P::Range("_Metallic", 0, 0, 1),
                                  P::ColorValue("_EmissionColor", Color::Black())}));
  out.push_back(Make("Unlit/Color", {P::ColorValue("_Color", Color::White())}));
  out.push_back(Make("Unlit/Texture", {P::Tex("_MainTex"), P::ColorValue("_Color", Color::White())}));
  // Interface canvases: images, raw images and labels in their canvas's order.
  out.push_back(Make("UI/Default", {P::Tex("_MainTex"), P::ColorValue("_Color", Color::White())}, 1, kTransparent));
  // Lines, trails and particles: blended over what is behind.
  out.push_back(Make("Unlit/Transparent", {P::Tex("_MainTex"), P::ColorValue("_Color", Color::White())}, 1, kTransparent));

  // The player's tank bodies and skins: lit, with the rim light and the dissolve of a
  // tank change (the dissolve's rate, its glowing edge and the band it sweeps).
  for (const char* name : {"Ironvale/Tanks_Player_S", "Ironvale/Tanks_Player_P"}) {
    std::vector<ShaderProperty> p{P::ColorValue("_Color", Color::White()), P::Tex("_MainTex")};
    AddRim(p);
    p.push_back(P::Range("_DissovleRate", 0, 0, 1));
    p.push_back(P::ColorValue("_DissovleGlow", Color(0, 0.65098f, 1, 1)));
    p.push_back(P::Float("_X_Range", 2));
    p.push_back(P::Float("_Edge_Width", 4));
    p.push_back(P::ColorValue("_WidthColor", Color(0.384313f, 0.792156f, 1, 1)));
    out.push_back(Make(name, std::move(p)));
  }
  // Monsters, bosses, wingmen and scene units: lit, with the rim light.
  {
    std::vector<ShaderProperty> p{P::ColorValue("_Color", Color::White()), P::Tex("_MainTex")};
    AddRim(p);
    out.push_back(Make("Ironvale/Units_Rim", std::move(p)));
  }
  // Tank tracks: the texture scrolls through its offset as the tank drives.
  out.push_back(Make("Ironvale/Track", {P::Tex("_Main_Tex"), P::ColorValue("_Color", Color::White())}));
  // The glow around a tank that fades out while it dissolves in ("_Rate" 1: full glow).
  out.push_back(Make("VFX/FX_Glow", {P::Tex("_MainTex"), P::ColorValue("_Color", Color::White()), P::Range("_Rate", 1, 0, 1)},
                     1, kTransparent));
  // A prison's lights, recoloured when it opens.
  out.push_back(Make("Ironvale/PrisonLight", {P::Tex("_MainTex"), P::ColorValue("_Fr_Color", Color::White())}, 1, kTransparent));
  // Colour grading of the game view through a 3D lookup table: pass 0 in gamma colour
  // space, pass 1 in linear.
  out.push_back(Make("Hidden/MLPE/MLPEColorGrading3DLUT",
                     {P::Tex("_MainTex"), P::Tex("_LutTex", "white", TextureDimension::Tex3D), P::Float("_LutAmount", 1),
                      P::Float("_LutScale", 0), P::Float("_LutOffset", 0)},
                     2));
  // The blur behind pop-up windows: pass 0 across, pass 1 down, taps "_BlurSize" texels apart.
  out.push_back(Make("Hidden/BgBlur", {P::Tex("_MainTex"), P::Float("_BlurSize", 1)}, 2));
  // Bloom: the bright parts of a frame (and of the bloom camera's picture) spread around them.
  out.push_back(Make("Hidden/Bloom", {P::Tex("_MainTex"), P::Tex("_BloomTex", "black"), P::Float("_Threshold", 0.8f),
                                      P::Float("_Intensity", 1), P::Float("_Spread", 6)}));
  // The bloom camera's replacement shader: emission and colour above the threshold, of
  // the opaque surfaces (it stands in for shaders whose "RenderType" is "Opaque").
  out.push_back(Make("Hidden/BloomSource", {P::Tex("_MainTex"), P::ColorValue("_Color", Color::White()),
                                            P::ColorValue("_EmissionColor", Color::Black()), P::Float("_BloomThreshold", 0.8f)}));
  out.back()->SetTag("RenderType", "Opaque");
  // The sky light over a frame: a vertical tint.
  out.push_back(Make("Hidden/SkyLight", {P::Tex("_MainTex"), P::ColorValue("_SkyColor", Color(1, 0.97f, 0.9f, 1)),
                                         P::ColorValue("_GroundColor", Color(0.8f, 0.85f, 1, 1)), P::Float("_Intensity", 0.5f)}));
  // Debug views' lines in their vertex colours, over everything.
  out.push_back(Make("Hidden/DebugLines", {}, 1, 5000));
  // The renderer's copy of one texture into another (a blit without a material).
  out.push_back(Make("Hidden/Blit", {P::Tex("_MainTex")}));
  return out;
}

}  // namespace engine
