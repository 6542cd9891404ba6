#pragma once
// Static state of a host class that belongs to the running engine: made on first use
// (value-initialised), gone with the engine, so a new engine (a restart, the next test)
// starts from the first values. Main thread only.
//
//   struct NoticeStatics { int lastClickIndex = 0; };
//   EngineLocal<NoticeStatics>().lastClickIndex = -1;

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

namespace engine {

namespace detail {
template <class T>
struct EngineLocalHolder : EngineSystem {
  explicit EngineLocalHolder(Engine&) {}
  T value{};
};
}  // namespace detail

template <class T>
T& EngineLocal() {
  return Engine::Current().System<detail::EngineLocalHolder<T>>().value;
}

}  // namespace engine
