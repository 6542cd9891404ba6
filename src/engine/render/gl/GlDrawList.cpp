// What a camera draws: the renderers it sees gathered into draw items, sorted, joined into
// batches and drawn (GlRenderer.h says how).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine::gl {

// Queues above this draw after the opaque ones, farthest first.
constexpr int kLastOpaqueQueue = 2500;

namespace {

// Folds v into a running hash. The shifted copies of h make the order of the values matter, so the
// same values mixed in another order generally give another hash.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// Hashes raw bytes, so it suits only data without padding, such as the floats, vectors and
// characters passed here. No bytes at all gives the starting value.
uint64_t HashBytes(const void* data, size_t n) {
  uint64_t h = 1469598103934665603ull;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Hashes what SameContent compares: shader, queue, keywords and values. Shaders and textures count
// by address, not by what they hold. Mixing in value.index() tells apart values of different
// types. Equal hashes only make two materials candidates for one batch; SameContent decides.
uint64_t ContentHash(const Material& m) {
  uint64_t h = Mix(reinterpret_cast<uintptr_t>(m.GetShader()), uint64_t(m.RenderQueue()));
  for (const std::string& k : m.Keywords()) h = Mix(h, HashBytes(k.data(), k.size()));
  for (const auto& [name, value] : m.Values().All()) {
    h = Mix(h, HashBytes(name.data(), name.size()));
    h = Mix(h, value.index());
    if (const float* f = std::get_if<float>(&value)) h = Mix(h, HashBytes(f, sizeof(float)));
    if (const Vector4* v = std::get_if<Vector4>(&value)) h = Mix(h, HashBytes(v, sizeof(Vector4)));
    if (const auto* t = std::get_if<std::shared_ptr<Texture>>(&value)) h = Mix(h, reinterpret_cast<uintptr_t>(t->get()));
  }
  return h;
}

bool SameContent(const Material& a, const Material& b) {
  return &a == &b || (a.GetShader() == b.GetShader() && a.RenderQueue() == b.RenderQueue() && a.Keywords() == b.Keywords() &&
                      a.Values().All() == b.Values().All());
}

// The six planes of a view-projection's frustum, (normal, distance) facing inwards.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
  // GLM stores columns, so the transpose makes t[i] row i of the matrix. A point is inside when -w
  // <= x <= w in clip space, and likewise for y and z: t[3] + t[0] is the left plane (w + x >= 0)
  // and t[3] - t[0] the right. Dividing by the normal's length makes the distances world units,
  // which SphereVisible needs to compare them with a radius.
  const Matrix4x4 t = glm::transpose(m);
  std::array<Vector4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (Vector4& plane : p) plane /= glm::length(Vector3(plane));
  return p;
}

// A sphere is rejected only when it lies wholly behind one plane. One near a corner of the frustum
// may pass though it is outside, which costs a draw but loses nothing visible.
bool SphereVisible(const std::array<Vector4, 6>& planes, Vector3 centre, float radius) {
  for (const Vector4& plane : planes) {
    if (glm::dot(Vector3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

// The lengths of the first three columns are the scales along the model's axes. The largest keeps
// a bounding sphere big enough under uneven scale: (1, 3, 2) gives 3.
float MaxScale(const Matrix4x4& m) {
  return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// The material strips and particles draw with when their renderer has none.
const Material& DefaultEffectMaterial() {
  // Made at the first call and kept for the process. It is owned by a shared_ptr, which BatchOf
  // needs to recognise a material whose hash it has cached.
  static const std::shared_ptr<Material> m = std::make_shared<Material>("Unlit/Transparent", "Default-Effect");
  return *m;
}

}  // namespace

// Gives materials of equal content one batch number, an index into batchMaterials_, so that
// separate copies of a material can share a draw. The first one met stands for the whole batch.
// Numbers hold only until ResetBatches.
int GlRenderer::BatchOf(const Material& material) {
  MaterialHash& cached = hashes_[&material];
  // The cache is keyed by address, which a new material may reuse after the old one is gone; the
  // weak owner detects that, and the version detects a change to the same material.
  if (cached.owner.lock().get() != &material || cached.version != material.Version() || cached.hash == 0) {
    cached.owner = material.weak_from_this();
    cached.version = material.Version();
    // Setting the lowest bit keeps a computed hash from being 0, which means none yet. Hashes 6
    // and 7 both become 7, which is harmless as SameContent still tells the materials apart.
    cached.hash = ContentHash(material) | 1;
  }
  std::vector<int>& candidates = batchesByHash_[cached.hash];
  for (int b : candidates) {
    if (SameContent(*batchMaterials_[size_t(b)], material)) return b;
  }
  batchMaterials_.push_back(&material);
  candidates.push_back(int(batchMaterials_.size() - 1));
  return int(batchMaterials_.size() - 1);
}

// Turns one renderer into draw items, one per material slot and pass. `only` replaces the
// renderer's own materials and is used for a single slot. A negative onlySubmesh lets the slot
// choose the submesh, and a negative onlyPass takes every pass.
void GlRenderer::AddRenderer(Renderer& renderer, const CameraView& view, const Material* only, int onlySubmesh, int onlyPass) {
  GameObject& go = renderer.GetGameObject();
  const Material* defaultMaterial = nullptr;
  DrawItem base;
  base.sortingOrder = renderer.SortingOrder();

  const Mesh* mesh = nullptr;
  Matrix4x4 model(1.0f);
  if (dynamic_cast<MeshRenderer*>(&renderer)) {
    const MeshFilter* filter = go.GetComponent<MeshFilter>();
    mesh = filter ? filter->SharedMesh().get() : nullptr;
    if (!mesh) return;
    model = go.GetTransform().LocalToWorldMatrix();
  } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
    mesh = skinned->SharedMesh().get();
    if (!mesh) return;
    const Transform* root = skinned->RootBone();
    model = (root ? *root : go.GetTransform()).LocalToWorldMatrix();
  } else if (dynamic_cast<StripRenderer*>(&renderer)) {
    base.kind = DrawItem::Kind::Dynamic;
    defaultMaterial = &DefaultEffectMaterial();
  } else if (dynamic_cast<ParticleSystemRenderer*>(&renderer)) {
    const ParticleSystem* ps = go.GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0) return;
    base.kind = DrawItem::Kind::Dynamic;
    defaultMaterial = &DefaultEffectMaterial();
  } else {
    return;
  }

  Vector3 centre = go.GetTransform().Position();
  if (mesh) {
    if (mesh->IsDestroying()) return;
    centre = Vector3(model[3]);
    // Half the diagonal of the mesh's size, scaled: a size of (2, 2, 1) has diagonal 3 and radius
    // 1.5, or 3 at scale 2. Strips and particles have no mesh here and skip this test.
    const float radius = 0.5f * glm::length(mesh->Size()) * MaxScale(model);
    if (!SphereVisible(frustum_, centre, radius)) return;
    base.mesh = meshes_->Get(*mesh);
    if (!base.mesh) return;
    base.model = model;
  }
  base.renderer = &renderer;
  // Depth along the view direction, not straight-line distance; DrawItems sorts transparent items
  // by it.
  base.distance = glm::dot(centre - view.position, view.forward);

  // At least one slot, so a strip or particle renderer without materials still reaches the default
  // one. A mesh without a material has no default and is skipped.
  const size_t slots = std::max<size_t>(renderer.MaterialCount(), 1);
  for (size_t slot = 0; slot < slots; ++slot) {
    const Material* material = only ? only : renderer.MaterialAt(slot);
    if (!material) material = defaultMaterial;
    if (!material || !ShaderFor(*material).IsSupported()) continue;
    if (replacement_ && !replacementTag_.empty()) {
      // Only the renderers whose shader the replacement stands in for.
      const std::string_view wanted = replacement_->Tag(replacementTag_);
      if (wanted.empty() || material->GetShader()->Tag(replacementTag_) != wanted) continue;
    }
    DrawItem item = base;
    if (mesh) {
      const size_t submeshes = base.mesh->submeshes.size();
      if (submeshes == 0) return;
      // Materials beyond the last submesh draw that submesh again: three materials on two
      // submeshes draw 0, 1 and 1.
      const size_t submesh = onlySubmesh >= 0 ? size_t(onlySubmesh) : std::min(slot, submeshes - 1);
      if (submesh >= submeshes) return;
      item.submesh = uint32_t(submesh);
    }
    item.queue = material->RenderQueue();
    // Queue 2500 still counts as opaque, 2501 as transparent.
    item.transparent = item.queue > kLastOpaqueQueue;
    item.batch = BatchOf(*material);
    const int passes = ShaderFor(*material).PassCount();
    for (int p = 0; p < passes; ++p) {
      if (onlyPass >= 0 && p != onlyPass) continue;
      item.pass = p;
      // The item's place in the list is unique, which lets the sort break every tie.
      item.order = items_.size();
      items_.push_back(item);
    }
    if (only) break;
  }
}

// Batch numbers index batchMaterials_, so the candidate lists must be emptied along with it; a
// number left over would point at another material or past the end.
void GlRenderer::ResetBatches() {
  items_.clear();
  batchMaterials_.clear();
  // The lists keep their nodes and room from camera to camera; a frame of many passing
  // materials lets them go.
  if (batchesByHash_.size() > 1024) {
    batchesByHash_.clear();
  } else {
    for (auto& kv : batchesByHash_) kv.second.clear();
  }
}

// Only gathers the items for this camera; DrawItems then sorts and draws them. It replaces
// whatever list was there before.
void GlRenderer::Collect(Camera& camera, const CameraView& view) {
  ResetBatches();
  frustum_ = FrustumPlanes(view.viewProjection);
  const int mask = camera.CullingMask();
  for (const Ref<Renderer>& ref : engine_.System<RenderSystem>().Renderers()) {
    Renderer* r = ref.Get();
    if (!r || !r->IsActiveAndEnabled()) continue;
    const int layer = r->GetGameObject().Layer();
    // Bit n of the mask stands for layer n: mask 5 shows layers 0 and 2, and -1 shows all 32. The
    // range check comes first because shifting by a negative count or by 32 is undefined.
    if (layer < 0 || layer > 31 || !((uint32_t(mask) >> layer) & 1u)) continue;
    AddRenderer(*r, view, nullptr, -1, -1);
  }
}

// Draws one renderer at once with the given material, without testing whether it is enabled or its
// layer is in the camera's mask. It uses the same item list as Collect, so a list gathered but not
// yet drawn would be lost.
void GlRenderer::DrawRendererWith(Camera& camera, Renderer& renderer, const Material& material, int submesh, int pass) {
  const Rect viewport = ViewportOf(camera, *current_);
  const auto b = PixelBounds(viewport);
  // An empty viewport shows nothing, and its height would be the divisor of the aspect ratio
  // below.
  if (b[2] <= 0 || b[3] <= 0) return;
  glViewport(b[0], b[1], b[2], b[3]);
  const CameraView view = ViewOf(camera, float(b[2]) / float(b[3]));
  ResetBatches();
  frustum_ = FrustumPlanes(view.viewProjection);
  AddRenderer(renderer, view, &material, submesh, pass);
  DrawItems(view);
  glBindVertexArray(0);
}

void GlRenderer::DrawItems(const CameraView& view) {
  // A total order (the order added breaks every tie), so an unstable sort, which needs no
  // buffer of its own, gives the same draws every frame.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    // The transparent flag follows from the queue, so once the queues are equal both items agree
    // on it. Transparent items go farthest first so that nearer ones blend over them; opaque ones
    // ignore distance and group by batch, pass and mesh, which makes longer runs to join.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.transparent) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.distance != b.distance) return a.distance > b.distance;
    }
    if (a.batch != b.batch) return a.batch < b.batch;
    if (a.pass != b.pass) return a.pass < b.pass;
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    return a.order < b.order;
  });
  // Every mesh draw's matrix, in draw order, in one upload.
  instanceData_.clear();
  size_t instance = 0;
  for (DrawItem& item : items_) {
    if (item.kind != DrawItem::Kind::Mesh) continue;
    // Numbered after the sort, so the items of one mesh batch have consecutive matrices and the
    // first item's number locates them all.
    item.instance = instance++;
    const float* m = &item.model[0][0];
    instanceData_.insert(instanceData_.end(), m, m + 16);
  }
  if (!instanceData_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
  }
  size_t i = 0;
  while (i < items_.size()) {
    const DrawItem& first = items_[i];
    size_t j = i + 1;
    while (j < items_.size()) {
      const DrawItem& next = items_[j];
      // A run grows only while the next item can share the same draw call. Dynamic items need no
      // equal mesh, as their vertices are built together.
      if (next.kind != first.kind || next.batch != first.batch || next.pass != first.pass || next.queue != first.queue) break;
      if (first.kind == DrawItem::Kind::Mesh && (next.mesh != first.mesh || next.submesh != first.submesh)) break;
      ++j;
    }
    if (first.kind == DrawItem::Kind::Mesh) {
      DrawMeshBatch(view, i, j);
    } else {
      DrawDynamicBatch(view, i, j);
    }
    i = j;
  }
}

// Draws items [first, last), which share mesh, submesh, material and pass, as instances in one
// call. Three items of 36 indices make one draw call and 36 triangles.
void GlRenderer::DrawMeshBatch(const CameraView& view, size_t first, size_t last) {
  const DrawItem& item = items_[first];
  const Material& material = *batchMaterials_[size_t(item.batch)];
  const GlPass* pass = PassOf(material, item.pass);
  if (!pass) return;
  const MeshGeometry::SubMesh& sub = item.mesh->submeshes[item.submesh];
  if (sub.indexCount == 0) return;
  UsePass(*pass, ShaderFor(material), &material, view, nullptr, false);
  glBindVertexArray(item.mesh->vao.Get());
  BindInstanceMatrices(instances_.Get(), item.instance);
  const GLsizei count = GLsizei(last - first);
  // With an index buffer bound, the pointer argument is a byte offset into it: firstIndex 36
  // starts at byte 144.
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sub.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(size_t(sub.firstIndex) * sizeof(uint32_t)), count);
  ++building_.drawCalls;
  building_.triangles += int64_t(sub.indexCount / 3) * count;
}

// Builds a camera-facing ribbon along a line or trail and appends it to dynamic_ as plain
// triangles. The renderer must be a StripRenderer, since the cast is unchecked; DrawDynamicBatch
// tests that first.
void GlRenderer::AppendStrip(const Renderer& renderer, const CameraView& view) {
  const auto& strip = static_cast<const StripRenderer&>(renderer);
  stripPoints_.clear();
  if (auto* line = dynamic_cast<const LineRenderer*>(&renderer)) {
    const Matrix4x4 toWorld = line->UseWorldSpace() ? Matrix4x4(1.0f) : line->GetGameObject().GetTransform().LocalToWorldMatrix();
    for (const Vector3& p : line->GetPositions()) stripPoints_.push_back(Vector3(toWorld * Vector4(p, 1.0f)));
    // Closing the loop repeats the first point at the end; two points or fewer have nothing to
    // close.
    if (line->Loop() && stripPoints_.size() > 2) stripPoints_.push_back(stripPoints_.front());
  } else if (auto* trail = dynamic_cast<const TrailRenderer*>(&renderer)) {
    for (const TrailRenderer::Point& p : trail->Points()) stripPoints_.push_back(p.position);
    if (trail->Emitting() && !stripPoints_.empty()) {
      const Vector3 now = trail->GetGameObject().GetTransform().Position();
      // Carries the ribbon on to the object itself, unless it still stands at the newest point,
      // where the extra segment would have no length.
      if (glm::length(now - stripPoints_.back()) > 1e-5f) stripPoints_.push_back(now);
    }
  }
  const size_t n = stripPoints_.size();
  if (n < 2) return;
  auto vertex = [](Vector3 p, float u, float v, Color32 c) {
    DynamicVertex d{};
    d.position[0] = p.x;
    d.position[1] = p.y;
    d.position[2] = p.z;
    d.uv[0] = u;
    d.uv[1] = v;
    d.color = c;
    return d;
  };
  DynamicVertex previous[2]{};
  for (size_t i = 0; i < n; ++i) {
    // Position along the strip by point count, not by length: five points give 0, 0.25, 0.5, 0.75
    // and 1. The early return for n below 2 keeps the divisor from being 0.
    const float t = float(i) / float(n - 1);
    const Vector3 p = stripPoints_[i];
    // From the previous point to the next, so the ribbon bends evenly at a joint; an end point
    // uses its only segment.
    const Vector3 ahead = stripPoints_[std::min(i + 1, n - 1)] - stripPoints_[i > 0 ? i - 1 : 0];
    const Vector3 toEye = view.orthographic ? -view.forward : view.position - p;
    Vector3 side = glm::cross(ahead, toEye);
    const float length = glm::length(side);
    // The cross product vanishes where the strip points straight at the eye or its points
    // coincide, and dividing by it would give NaN.
    side = length > 1e-8f ? side / length : view.right;
    const Vector3 half = side * (strip.WidthAt(t) * 0.5f);
    const Color32 c = Color32::From(strip.ColorAt(t));
    DynamicVertex a = vertex(p - half, t, 0, c), b = vertex(p + half, t, 1, c);
    // Two triangles join this pair of edge vertices to the previous pair, so n points add 6 * (n -
    // 1) vertices.
    if (i > 0) dynamic_.insert(dynamic_.end(), {previous[0], previous[1], b, previous[0], b, a});
    previous[0] = a;
    previous[1] = b;
  }
}

void GlRenderer::AppendParticles(const Renderer& renderer, const CameraView& view) {
  const ParticleSystem* ps = renderer.GetGameObject().GetComponent<ParticleSystem>();
  if (!ps) return;
  for (const Particle& p : ps->Particles()) {
    // The camera's right and up axes, half the size each way, make a square that faces the camera.
    // Its two triangles add six vertices per particle, in the order the system lists them.
    const Vector3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
    const Color32 c = Color32::From(p.color);
    auto v = [&](Vector3 at, float s, float t) {
      DynamicVertex d{};
      d.position[0] = at.x;
      d.position[1] = at.y;
      d.position[2] = at.z;
      d.uv[0] = s;
      d.uv[1] = t;
      d.color = c;
      return d;
    };
    const DynamicVertex a = v(p.position - r - u, 0, 0), b = v(p.position + r - u, 1, 0), cc = v(p.position + r + u, 1, 1),
                        d = v(p.position - r + u, 0, 1);
    dynamic_.insert(dynamic_.end(), {a, b, cc, a, cc, d});
  }
}

// Rebuilds the vertices of items [first, last) for this camera and draws them in one call. Strips
// and particles with the same material may share a batch, so each renderer's type is tested.
// dynamic_ and its buffer also serve DrawCanvases, so their contents last only until the next use.
void GlRenderer::DrawDynamicBatch(const CameraView& view, size_t first, size_t last) {
  const DrawItem& item = items_[first];
  const Material& material = *batchMaterials_[size_t(item.batch)];
  const GlPass* pass = PassOf(material, item.pass);
  if (!pass) return;
  dynamic_.clear();
  for (size_t k = first; k < last; ++k) {
    const Renderer& r = *items_[k].renderer;
    if (dynamic_cast<const StripRenderer*>(&r)) {
      AppendStrip(r, view);
    } else {
      AppendParticles(r, view);
    }
  }
  // Every strip may have had fewer than two points; then there is nothing to upload or draw.
  if (dynamic_.empty()) return;
  UsePass(*pass, ShaderFor(material), &material, view, nullptr, false);
  glBindVertexArray(dynamicArray_.Get());
  glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices_.Get());
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamic_.size() * sizeof(DynamicVertex)), dynamic_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(dynamic_.size()));
  ++building_.drawCalls;
  building_.triangles += int64_t(dynamic_.size() / 3);
}

}  // namespace engine::gl
