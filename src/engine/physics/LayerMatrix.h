#pragma once
// Which pairs of layers meet: triggers fire and character controllers are blocked only
// between layers that meet. Every pair meets until told otherwise. Queries do not use it
// (they take a layer mask of their own).
//
// Settings: "physics.ignore_layer_collisions" is a list of layer pairs that never meet,
// e.g. [[8, 11], [11, 11]]. An entry that is not a pair of layers 0..31 is logged and
// left out.

#include <array>
#include <cstdint>

namespace engine {
class Settings;
}

namespace engine::physics {

class LayerMatrix {
 public:
  LayerMatrix() { rows_.fill(~uint32_t(0)); }
  static LayerMatrix FromSettings(const Settings& settings);

  bool Meet(int a, int b) const { return (rows_[unsigned(a) & 31] >> (unsigned(b) & 31)) & 1u; }
  // Out-of-range layers are logged and ignored.
  void Ignore(int a, int b, bool ignore = true);

 private:
  std::array<uint32_t, 32> rows_;
};

}  // namespace engine::physics
