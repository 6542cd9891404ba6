// The interface drawn over the cameras: the elements of root canvases as quads of the
// UI/Default shader (GlRenderer.h says when each kind of canvas is drawn).

#include <algorithm>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/text/Fonts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from `c` (inside the unit square) in direction `angle` leaves the square.
Vector2 ExitPoint(Vector2 c, float angle) {
  const Vector2 d(std::cos(angle), std::sin(angle));
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return glm::clamp(c + d * t, Vector2(0.0f), Vector2(1.0f));
}

// The part of the unit square that a filled image shows, as triangles of points in it.
// Horizontal and vertical fills cut the square from their origin's side; radial fills
// sweep an angle about their origin (a corner, the middle of an edge, the centre) from
// one edge towards the other, clockwise or not.
size_t FillTriangles(const Image& image, std::array<Vector2, 18>& out) {
  const float f = image.FillAmount();
  const int origin = image.FillOrigin();
  const FillMethod method = image.GetFillMethod();
  if (f <= 0) return 0;
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    float lo = origin == 0 ? 0.0f : 1.0f - f, hi = origin == 0 ? f : 1.0f;
    Vector2 a, b, c, d;
    if (method == FillMethod::Horizontal) {
      a = {lo, 0}, b = {hi, 0}, c = {hi, 1}, d = {lo, 1};
    } else {
      a = {0, lo}, b = {1, lo}, c = {1, hi}, d = {0, hi};
    }
    out[0] = a, out[1] = b, out[2] = c, out[3] = a, out[4] = c, out[5] = d;
    return 6;
  }
  // The sweep's centre and the lower end of the angles it covers.
  Vector2 centre(0.5f);
  float span = 2 * kPi, low = 0;
  if (method == FillMethod::Radial90) {
    static constexpr Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr float lows[4] = {0, -0.5f * kPi, kPi, 0.5f * kPi};
    centre = corners[origin & 3];
    low = lows[origin & 3];
    span = 0.5f * kPi;
  } else if (method == FillMethod::Radial180) {
    static constexpr Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static constexpr float lows[4] = {0, -0.5f * kPi, kPi, 0.5f * kPi};
    centre = edges[origin & 3];
    low = lows[origin & 3];
    span = kPi;
  } else {
    // Radial360 starts pointing to the bottom, right, top or left.
    static constexpr float starts[4] = {-0.5f * kPi, 0, 0.5f * kPi, kPi};
    low = starts[origin & 3];
    if (image.FillClockwise()) low -= span;
  }
  // Clockwise turns from the upper end of the range down, else from the lower end up.
  const bool clockwise = image.FillClockwise();
  const float start = clockwise ? low + span : low;
  const float sweep = (clockwise ? -1.0f : 1.0f) * span * std::min(f, 1.0f);
  // The angles at which the boundary turns a corner within the sweep.
  std::array<float, 6> steps{};
  size_t n = 0;
  steps[n++] = 0;
  static constexpr Vector2 squareCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (Vector2 corner : squareCorners) {
    const Vector2 d = corner - centre;
    if (glm::length(d) < 1e-6f) continue;
    float delta = std::atan2(d.y, d.x) - start;
    if (clockwise) {
      while (delta > 0) delta -= 2 * kPi;
      while (delta <= -2 * kPi) delta += 2 * kPi;
    } else {
      while (delta < 0) delta += 2 * kPi;
      while (delta >= 2 * kPi) delta -= 2 * kPi;
    }
    if (std::abs(delta) > 1e-5f && std::abs(delta) < std::abs(sweep) - 1e-5f) steps[n++] = delta;
  }
  // At most four corners: an insertion sort by how far along the sweep they come.
  for (size_t i = 2; i < n; ++i) {
    for (size_t j = i; j > 1 && std::abs(steps[j]) < std::abs(steps[j - 1]); --j) std::swap(steps[j], steps[j - 1]);
  }
  steps[n++] = sweep;
  size_t k = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    out[k++] = centre;
    out[k++] = ExitPoint(centre, start + steps[i]);
    out[k++] = ExitPoint(centre, start + steps[i + 1]);
  }
  return k;
}

}  // namespace

void GlRenderer::DrawCanvases(Camera* camera, const CameraView& view) {
  InterfaceSystem* ui = engine_.FindSystem<InterfaceSystem>();
  if (!ui || replacement_) return;
  canvasOrder_.clear();
  const int mask = camera ? camera->CullingMask() : -1;
  for (const Ref<Canvas>& ref : ui->Canvases()) {
    Canvas* canvas = ref.Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    const RenderMode mode = canvas->GetRenderMode();
    // As the canvas places itself: facing its camera while that lives (drawn when it
    // renders), else over the screen.
    Camera* seenBy = mode == RenderMode::ScreenSpaceCamera ? canvas->WorldCamera() : nullptr;
    bool drawn;
    if (!camera) {
      drawn = mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !seenBy);
    } else {
      const int layer = canvas->GetGameObject().Layer();
      const bool inMask = layer >= 0 && layer <= 31 && ((uint32_t(mask) >> layer) & 1u);
      drawn = inMask && ((mode == RenderMode::ScreenSpaceCamera && seenBy == camera) || mode == RenderMode::WorldSpace);
    }
    if (drawn) canvasOrder_.push_back(canvas);
  }
  if (canvasOrder_.empty()) return;
  // By sorting order, equal orders as they were enabled (an insertion sort: stable, and it
  // allocates nothing).
  for (size_t i = 1; i < canvasOrder_.size(); ++i) {
    for (size_t j = i; j > 0 && canvasOrder_[j]->SortingOrder() < canvasOrder_[j - 1]->SortingOrder(); --j) {
      std::swap(canvasOrder_[j], canvasOrder_[j - 1]);
    }
  }
  dynamic_.clear();
  uiBatches_.clear();
  for (Canvas* canvas : canvasOrder_) {
    Transform& root = canvas->GetTransform();
    const float alpha = root.Parent() ? CanvasGroup::StateOf(root.Parent()->GetGameObject()).alpha : 1.0f;
    AppendInterface(root, root, alpha);
  }
  if (dynamic_.empty()) return;
  const GlPass* pass = PassOf(*uiMaterial_, 0);
  if (!pass) return;
  glBindVertexArray(dynamicArray_.Get());
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Get());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamic_.size() * sizeof(DynamicVertex)), dynamic_.data(), GL_STREAM_DRAW);
  for (const UiBatch& batch : uiBatches_) {
    uiValues_.Set("_MainTex", batch.texture ? const_cast<Texture*>(batch.texture)->shared_from_this() : std::shared_ptr<Texture>());
    UsePass(*pass, *uiMaterial_->GetShader(), uiMaterial_.get(), view, &uiValues_, false);
    glDrawArrays(GL_TRIANGLES, GLint(batch.first), GLsizei(batch.count));
    ++building_.drawCalls;
    building_.triangles += int64_t(batch.count / 3);
  }
  // The batches hold no textures past the frame.
  uiValues_.Set("_MainTex", std::shared_ptr<Texture>());
  glBindVertexArray(0);
}

void GlRenderer::AppendInterface(Transform& t, const Transform& root, float alpha) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  float here = 1;
  bool ownGroupsOnly = false;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
      if (!group->Enabled()) continue;
      here *= group->Alpha();
      ownGroupsOnly = ownGroupsOnly || group->IgnoreParentGroups();
    } else if (auto* nested = dynamic_cast<Canvas*>(comp)) {
      // A nested canvas that is switched off hides what is below it.
      if (&t != &root && !nested->Enabled()) return;
    }
  }
  alpha = (ownGroupsOnly ? 1.0f : alpha) * here;
  if (alpha > 0) {
    if (auto* rt = go.GetComponent<RectTransform>()) {
      for (const auto& c : go.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsActiveAndEnabled()) AppendGraphic(*g, *rt, alpha);
      }
    }
  }
  for (Transform* child : t.Children()) AppendInterface(*child, root, alpha);
}

void GlRenderer::AppendUiTriangles(const Texture* texture, const Matrix4x4& toWorld, Rect rect, Rect uv, Color32 color,
                                   const Vector2* points, size_t count) {
  if (count == 0) return;
  if (uiBatches_.empty() || uiBatches_.back().texture != texture) uiBatches_.push_back({texture, dynamic_.size(), 0});
  for (size_t i = 0; i < count; ++i) {
    const Vector2 p = points[i];
    const Vector4 w = toWorld * Vector4(rect.x + p.x * rect.width, rect.y + p.y * rect.height, 0, 1);
    DynamicVertex d{};
    d.position[0] = w.x;
    d.position[1] = w.y;
    d.position[2] = w.z;
    d.uv[0] = uv.x + p.x * uv.width;
    d.uv[1] = uv.y + p.y * uv.height;
    d.color = color;
    dynamic_.push_back(d);
  }
  uiBatches_.back().count += count;
}

void GlRenderer::AppendGraphic(Graphic& graphic, RectTransform& rt, float alpha) {
  Color color = graphic.GetColor();
  color.a *= alpha;
  if (color.a <= 0) return;
  const Rect rect = rt.GetRect();
  if (rect.width == 0 || rect.height == 0) return;
  const Matrix4x4& toWorld = graphic.GetTransform().LocalToWorldMatrix();
  static constexpr Vector2 kQuad[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

  if (auto* image = dynamic_cast<Image*>(&graphic)) {
    const Texture* texture = nullptr;
    Rect uv(0, 0, 1, 1);
    if (const Sprite* sprite = image->GetSprite().get(); sprite && sprite->texture) {
      texture = sprite->texture.get();
      // Sprite rectangles count rows from the top; textures from the bottom.
      const float w = float(std::max(texture->Width(), 1)), h = float(std::max(texture->Height(), 1));
      const SpriteRect& s = sprite->rect;
      uv = Rect(float(s.x) / w, 1.0f - float(s.y + s.height) / h, float(s.width) / w, float(s.height) / h);
    }
    if (image->GetType() == ImageType::Filled) {
      std::array<Vector2, 18> points;
      const size_t n = FillTriangles(*image, points);
      AppendUiTriangles(texture, toWorld, rect, uv, Color32::From(color), points.data(), n);
    } else {
      AppendUiTriangles(texture, toWorld, rect, uv, Color32::From(color), kQuad, 6);
    }
    return;
  }
  if (auto* raw = dynamic_cast<RawImage*>(&graphic)) {
    AppendUiTriangles(raw->GetTexture().get(), toWorld, rect, raw->UvRect(), Color32::From(color), kQuad, 6);
    return;
  }
  if (auto* text = dynamic_cast<Text*>(&graphic)) {
    const TextLayout& layout = LayoutOf(*text);
    if (layout.glyphs.empty()) return;
    const Texture* atlas = engine_.System<Fonts>().Atlas().get();
    // The first line's top at the rectangle's top, the text from its left edge.
    const float baseline = rect.y + rect.height - float(text->FontSize());
    for (const GlyphQuad& g : layout.glyphs) {
      Color32 c = g.color;
      c.a = uint8_t(std::lround(float(c.a) * std::clamp(alpha * graphic.GetColor().a, 0.0f, 1.0f)));
      const Rect quad(rect.x + g.rect.x, baseline + g.rect.y, g.rect.width, g.rect.height);
      AppendUiTriangles(atlas, toWorld, quad, g.uv, c, kQuad, 6);
    }
  }
}

const TextLayout& GlRenderer::LayoutOf(const Text& text) {
  TextCache& cached = texts_[&text];
  Color color = text.GetColor();
  color.a = 1;  // transparency is applied per frame
  if (cached.owner.Get() != &text || cached.text != text.GetText() || cached.size != text.FontSize() || cached.color != color ||
      cached.rich != text.SupportRichText()) {
    cached.owner = Ref<Component>(const_cast<Text&>(text));
    cached.text = text.GetText();
    cached.size = text.FontSize();
    cached.color = color;
    cached.rich = text.SupportRichText();
    cached.layout = engine_.System<Fonts>().Layout(cached.text, cached.size, color, cached.rich);
  }
  return cached.layout;
}

}  // namespace engine::gl
