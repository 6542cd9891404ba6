#pragma once
// Hashing of weak handles, for unordered containers keyed by Ref (apart from Ref.h so
// that holding a handle needs no <functional>).

#include <cstddef>
#include <functional>

#include "engine/core/Ref.h"

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>{}(r.Id().Packed()); }
};
