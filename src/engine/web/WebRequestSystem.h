#pragma once
// The engine's web requests: one transfer multiplexer (a libcurl multi handle) that
// every sent WebRequest joins. Once per frame, at frame start on the main thread, it
// advances all transfers without blocking and completes the finished ones, calling
// their callbacks (a download to a file completes once its file is on the disk).
// Obtained with Engine::System<WebRequestSystem>(); requests still in flight when the
// engine goes become done with an error, without callbacks.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;
class WebRequest;

class WebRequestSystem final : public EngineSystem {
 public:
  explicit WebRequestSystem(Engine& engine);
  ~WebRequestSystem() override;
  WebRequestSystem(const WebRequestSystem&) = delete;
  WebRequestSystem& operator=(const WebRequestSystem&) = delete;

  void OnFrameStart() override;

  // Requests sent and not yet completed.
  size_t InFlight() const { return active_.size() + flushing_.size(); }

 private:
  friend class WebRequest;

  // Joins a prepared request; a request whose transfer cannot join fails in the next
  // frame with `why`, like any other failure.
  void Add(WebRequest& request);
  // Leaves without completion (abort, destruction).
  void Remove(WebRequest& request);
  // Completes a request in the next frame with a set-up failure.
  void FailNextFrame(WebRequest& request, std::string why);

  void* multi_ = nullptr;
  std::unordered_map<uint64_t, WebRequest*> active_;
  // Finished downloads whose file a worker is flushing to the disk; they complete once
  // it is flushed.
  std::unordered_map<uint64_t, WebRequest*> flushing_;
  struct Failure {
    uint64_t serial;
    std::string why;
  };
  std::vector<Failure> failures_;
  uint64_t nextSerial_ = 1;
};

}  // namespace engine
