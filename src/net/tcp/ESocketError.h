#pragma once
// The result codes that connection events carry. Where each is raised says what it means:
//   0  connected;  -1 send loop: socket disposed;  -2 send loop: any other failure;
//  -3  connect or receive loop: object disposed (the peer closed, or the socket was closed);
//  -4  connect, close or receive loop: any other failure (refused, timed out, bad frame);
//  -5  closed by Close.

#include <cstdint>

#include "engine/reflect/Script.h"

namespace Networks {

struct ESocketError {
  static void Bind(engine::reflect::ClassBuilder<ESocketError>& builder);
  static constexpr int32_t NORMAL = 0;
  static constexpr int32_t ERROR_1 = -1;
  static constexpr int32_t ERROR_2 = -2;
  static constexpr int32_t ERROR_3 = -3;
  static constexpr int32_t ERROR_4 = -4;
  static constexpr int32_t ERROR_5 = -5;
};

}  // namespace Networks
