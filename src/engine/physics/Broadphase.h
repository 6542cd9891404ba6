#pragma once
// The collision world's broadphase: Bullet's dynamic bounding-volume tree, holding one
// fattened box per body and walked here for every query. Only the tree is Bullet's: it
// finds candidates, and the exact tests of Geometry.h and Sweep.h decide. No pairs are
// cached (triggers ask the tree themselves once per fixed step), so moving a body costs
// one tree update and nothing else.

#include <memory>
#include <vector>

#include "engine/physics/Geometry.h"

namespace engine::physics {

class Broadphase {
 public:
  // Called for each candidate body; it may shorten `reach` (the distance along the cast
  // still worth walking) once it has a hit.
  using Visit = void (*)(void* context, int body, double& reach);

  Broadphase();
  ~Broadphase();
  Broadphase(const Broadphase&) = delete;
  Broadphase& operator=(const Broadphase&) = delete;

  // A handle for the body's box in the tree.
  void* Insert(int body, const geom::dvec3& min, const geom::dvec3& max);
  void Remove(void* handle);
  void Update(void* handle, const geom::dvec3& min, const geom::dvec3& max);
  // Keeps the tree balanced as bodies move (a little work per call).
  void Optimize();

  // Bodies whose boxes a box of extents `below`/`above` around `origin` (origin - below
  // to origin + above) may meet while it moves along unit `dir` over [0, reach]. Nearer
  // candidates tend to come first.
  template <class F>
  void Cast(const geom::dvec3& origin, const geom::dvec3& dir, double reach, const geom::dvec3& below,
            const geom::dvec3& above, F& visit) {
    CastImpl(origin, dir, reach, below, above, &Thunk<F>, &visit);
  }
  // Bodies whose boxes meet the box min..max.
  template <class F>
  void Overlap(const geom::dvec3& min, const geom::dvec3& max, F& visit) {
    OverlapImpl(min, max, &Thunk<F>, &visit);
  }

 private:
  template <class F>
  static void Thunk(void* context, int body, double& reach) {
    (*static_cast<F*>(context))(body, reach);
  }
  void CastImpl(const geom::dvec3& origin, const geom::dvec3& dir, double reach, const geom::dvec3& below,
                const geom::dvec3& above, Visit visit, void* context);
  void OverlapImpl(const geom::dvec3& min, const geom::dvec3& max, Visit visit, void* context);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
