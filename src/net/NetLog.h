#pragma once
// The network layer's error log. Every failure that the buffers, the TCP connection and the
// frame-message codec log goes through this one function, so that the whole layer moves to
// the host's log (its error reports) by changing NetLog.cpp alone.

#include <string_view>

namespace net {

void LogError(std::string_view message);

}  // namespace net
