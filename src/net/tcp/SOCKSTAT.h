#pragma once
// The state of a connection.

#include <cstdint>

namespace Networks {

enum class SOCKSTAT : int32_t { CLOSED = 0, CONNECTING = 1, CONNECTED = 2 };

}  // namespace Networks
