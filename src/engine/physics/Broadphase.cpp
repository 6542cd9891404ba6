/*
 * Stores body boxes in Bullet's tree and finds candidates with its own walks over the nodes.
 * Insert packs the body index into the proxy, and BodyOf unpacks it at each leaf reached. CastImpl
 * tries nearer children first and lets the visitor shorten the walk; OverlapImpl visits in no
 * useful order. Both use stacks kept in Impl, so a visitor must not start another query of the
 * same kind on the same object.
 */
#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::physics {

namespace {

using geom::dvec3;

// The tree stores floats: round every box outwards so that it still holds the body.
btVector3 Down(const dvec3& v) {
  // The margin grows with the coordinate because float spacing does: at 100 it is about 0.0001,
  // against a spacing near 0.000008. The 1 keeps some margin around zero.
  return btVector3(btScalar(v.x - 1e-6 * (1 + std::abs(v.x))), btScalar(v.y - 1e-6 * (1 + std::abs(v.y))),
                   btScalar(v.z - 1e-6 * (1 + std::abs(v.z))));
}
btVector3 Up(const dvec3& v) {
  return btVector3(btScalar(v.x + 1e-6 * (1 + std::abs(v.x))), btScalar(v.y + 1e-6 * (1 + std::abs(v.y))),
                   btScalar(v.z + 1e-6 * (1 + std::abs(v.z))));
}

int BodyOf(const btDbvtNode* leaf) {
  auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
  return int(reinterpret_cast<intptr_t>(proxy->m_clientObject));
}

}  // namespace

struct Broadphase::Impl {
  btNullPairCache pairs;  // pairs are never kept: see the header
  btDbvtBroadphase tree{&pairs};
  struct Entry {
    const btDbvtNode* node;
    double entry;
  };
  std::vector<Entry> stack;
  std::vector<const btDbvtNode*> plain;

  Impl() {
    tree.m_deferedcollide = true;  // no pair search on insert or move
    stack.reserve(128);
    plain.reserve(128);
  }
};

Broadphase::Broadphase() : impl_(std::make_unique<Impl>()) {}
Broadphase::~Broadphase() = default;

void* Broadphase::Insert(int body, const dvec3& min, const dvec3& max) {
  // Group 1, mask -1 and the null dispatcher matter only to pair handling, which is switched off
  // here.
  return impl_->tree.createProxy(Down(min), Up(max), 0, reinterpret_cast<void*>(intptr_t(body)), 1, -1, nullptr);
}

void Broadphase::Remove(void* handle) { impl_->tree.destroyProxy(static_cast<btBroadphaseProxy*>(handle), nullptr); }

void Broadphase::Update(void* handle, const dvec3& min, const dvec3& max) {
  impl_->tree.setAabb(static_cast<btBroadphaseProxy*>(handle), Down(min), Up(max), nullptr);
}

void Broadphase::Optimize() {
  for (btDbvt& set : impl_->tree.m_sets) {
    if (set.m_root) set.optimizeIncremental(1);
  }
}

void Broadphase::CastImpl(const dvec3& origin, const dvec3& dir, double reach, const dvec3& below, const dvec3& above,
                          Visit visit, void* context) {
  // A node's box grown by the cast's extents, against the ray of the cast's origin.
  dvec3 inv;
  bool flat[3];
  for (int i = 0; i < 3; ++i) {
    // A direction component near zero has no usable inverse, so that axis becomes a plain test of
    // whether the origin lies between the planes.
    flat[i] = std::abs(dir[i]) < 1e-12;
    inv[i] = flat[i] ? 0 : 1.0 / dir[i];
  }
  const dvec3 pad = below + dvec3(1e-6), padUp = above + dvec3(1e-6);
  auto enter = [&](const btDbvtNode* n, double limit, double& at) {
    const btVector3& mn = n->volume.Mins();
    const btVector3& mx = n->volume.Maxs();
    double t0 = 0, t1 = limit;
    for (int i = 0; i < 3; ++i) {
      // The moving box extends `above` past the origin, so the low plane drops by `above` and the
      // high one rises by `below`: a node 10..12 with below 1 and above 2 becomes 8..13, margin
      // aside.
      const double lo = double(mn[i]) - padUp[i], hi = double(mx[i]) + pad[i];
      if (flat[i]) {
        if (origin[i] < lo || origin[i] > hi) return false;
        continue;
      }
      double a = (lo - origin[i]) * inv[i], b = (hi - origin[i]) * inv[i];
      // Moving in the negative direction meets the high plane first.
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    // Entry is 0 when the origin starts inside the grown box.
    at = t0;
    return true;
  };
  auto& stack = impl_->stack;
  stack.clear();
  for (const btDbvt& set : impl_->tree.m_sets) {
    double at;
    if (set.m_root && enter(set.m_root, reach, at)) stack.push_back({set.m_root, at});
  }
  while (!stack.empty()) {
    const Impl::Entry e = stack.back();
    stack.pop_back();
    // The reach may have shrunk since this node was pushed.
    if (e.entry > reach) continue;
    if (e.node->isleaf()) {
      visit(context, BodyOf(e.node), reach);
      continue;
    }
    double a = 0, b = 0;
    const bool ha = enter(e.node->childs[0], reach, a), hb = enter(e.node->childs[1], reach, b);
    // The nearer child on top, so that it is walked first and shortens the reach.
    if (ha && hb) {
      if (a <= b) {
        stack.push_back({e.node->childs[1], b});
        stack.push_back({e.node->childs[0], a});
      } else {
        stack.push_back({e.node->childs[0], a});
        stack.push_back({e.node->childs[1], b});
      }
    } else if (ha) {
      stack.push_back({e.node->childs[0], a});
    } else if (hb) {
      stack.push_back({e.node->childs[1], b});
    }
  }
}

void Broadphase::OverlapImpl(const dvec3& min, const dvec3& max, Visit visit, void* context) {
  auto meets = [&](const btDbvtNode* n) {
    const btVector3& mn = n->volume.Mins();
    const btVector3& mx = n->volume.Maxs();
    for (int i = 0; i < 3; ++i) {
      // Boxes that just touch count as meeting.
      if (double(mx[i]) < min[i] - 1e-6 || double(mn[i]) > max[i] + 1e-6) return false;
    }
    return true;
  };
  auto& stack = impl_->plain;
  stack.clear();
  for (const btDbvt& set : impl_->tree.m_sets) {
    if (set.m_root && meets(set.m_root)) stack.push_back(set.m_root);
  }
  // The visitor signature requires a reach, but changing it here does not end the walk.
  double unused = 0;
  while (!stack.empty()) {
    const btDbvtNode* n = stack.back();
    stack.pop_back();
    if (n->isleaf()) {
      visit(context, BodyOf(n), unused);
      continue;
    }
    if (meets(n->childs[0])) stack.push_back(n->childs[0]);
    if (meets(n->childs[1])) stack.push_back(n->childs[1]);
  }
}

}  // namespace engine::physics
