#pragma once
// Hotfix checks of methods that may run on any thread (a log, a dispatcher's queue, a
// thread check). A replacement is a function of the main thread's Lua machine and a slot
// is main-thread state, so only the main thread looks at the slot; other threads run the
// method's own body. Used exactly like HOTFIX, HOTFIX_STATIC and HOTFIX_CTOR, as the
// method's first statement.

#include "engine/core/Threads.h"
#include "engine/hotfix/Hotfix.h"

#define HOTFIX_ANY_THREAD(Method, ...)                     \
  if (::engine::IsMainThread()) {                          \
    HOTFIX(Method __VA_OPT__(, ) __VA_ARGS__);             \
  }                                                        \
  static_assert(true)

#define HOTFIX_ANY_THREAD_STATIC(Method, ...)              \
  if (::engine::IsMainThread()) {                          \
    HOTFIX_STATIC(Method __VA_OPT__(, ) __VA_ARGS__);      \
  }                                                        \
  static_assert(true)

#define HOTFIX_ANY_THREAD_CTOR(...)                        \
  if (::engine::IsMainThread()) {                          \
    HOTFIX_CTOR(__VA_ARGS__);                              \
  }                                                        \
  static_assert(true)
