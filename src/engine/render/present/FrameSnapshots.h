#pragma once
// Writes the screen as PNG files while the engine runs headless: the frame's picture every
// `every` frames ("frame-000060.png" for frame 60) and the last frame drawn, when the
// engine goes, so that a run always leaves its final picture. Files are written whole
// (never half a file under the name), in a folder made when missing.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Result.h"

namespace engine {
class Engine;
namespace gl {
class GlRenderer;
}

class FrameSnapshots final : public EngineSystem {
 public:
  explicit FrameSnapshots(Engine& engine) : engine_(engine) {}

  // Starts writing frames of `renderer` into `folder`; a failure when the folder cannot
  // be made. `every` below 1 writes only the last frame.
  Status Start(gl::GlRenderer& renderer, std::filesystem::path folder, int every);
  // The files written so far, in order.
  const std::vector<std::filesystem::path>& Written() const { return written_; }
  // Writes the screen as it is now; a failure saying why not.
  Status WriteNow();

  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  Engine& engine_;
  gl::GlRenderer* renderer_ = nullptr;
  std::filesystem::path folder_;
  int every_ = 0;
  int64_t lastWritten_ = -1;
  std::vector<std::filesystem::path> written_;
};

}  // namespace engine
