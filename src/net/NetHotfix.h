#pragma once
// Hotfix checks for the network layer. Buffers and connections are used by the receive,
// send and connect threads too, and a replacement is a Lua function of the main thread's
// machine: off the main thread the slot is not even read (the main thread fills it), so
// those calls always run the original body.

#include "engine/core/Threads.h"
#include "engine/hotfix/Hotfix.h"

#define NET_HOTFIX(...)                 \
  if (::engine::IsMainThread()) {       \
    HOTFIX(__VA_ARGS__);                \
  }                                     \
  static_assert(true)

#define NET_HOTFIX_STATIC(...)          \
  if (::engine::IsMainThread()) {       \
    HOTFIX_STATIC(__VA_ARGS__);         \
  }                                     \
  static_assert(true)

#define NET_HOTFIX_CTOR(...)            \
  if (::engine::IsMainThread()) {       \
    HOTFIX_CTOR(__VA_ARGS__);           \
  }                                     \
  static_assert(true)
