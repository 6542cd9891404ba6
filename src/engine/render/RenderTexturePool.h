#pragma once
// The current engine's temporary render targets (see RenderTexture::GetTemporary). A
// request takes a free target of the same size, depth and (resolved) format, else a new
// one; a target given back is free for the next request. A target left free for
// kIdleFrames frames is dropped, so that a size asked for once does not stay. Targets
// still handed out when the engine stops are a leak: the pool logs a warning naming each.
// A temporary that a script destroyed is dropped and never handed out again.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Result.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class RenderTexturePool final : public EngineSystem {
 public:
  static constexpr int kIdleFrames = 60;

  explicit RenderTexturePool(Engine& engine) : engine_(engine) {}

  Result<RenderTexture*> Get(int64_t width, int64_t height, int64_t depth, RenderTextureFormat format);
  void Release(RenderTexture* texture);

  size_t InUse() const;
  size_t Free() const;
  // One line per target handed out and not given back ("332 x 332, depth 8, ARGB32").
  std::vector<std::string> DescribeInUse() const;

  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  Engine& engine_;
  std::vector<std::shared_ptr<RenderTexture>> targets_;
  int made_ = 0;
};

}  // namespace engine
