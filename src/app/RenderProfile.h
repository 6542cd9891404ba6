#pragma once
// What rendering cost over a run, for `ironvale run --profile`: per frame drawn, the draw
// calls, triangles, the render phase's time on the main thread and the GPU's drawing time
// (where the context measures it), as averages and worst frames in a table.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/EngineSystem.h"

namespace engine {
class Engine;
}

namespace app {

class RenderProfile final : public engine::EngineSystem {
 public:
  explicit RenderProfile(engine::Engine& engine) : engine_(engine) {}
  void OnEndOfFrame() override;
  // The table; a line saying nothing was drawn when no frame was.
  std::string Report() const;
  int64_t FramesDrawn() const { return frames_; }

 private:
  struct Figure {
    double sum = 0, max = 0;
    int64_t count = 0;
    void Add(double v) {
      sum += v;
      max = count == 0 || v > max ? v : max;
      ++count;
    }
    double Mean() const { return count ? sum / double(count) : 0; }
  };
  engine::Engine& engine_;
  int64_t frames_ = 0;
  Figure drawCalls_, triangles_, cpuMs_, gpuMs_;
};

}  // namespace app
