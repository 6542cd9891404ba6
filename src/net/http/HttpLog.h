#pragma once
// Where the HTTP call layer writes its log lines. Everything it logs goes through this one
// function, so moving the layer onto the host's log is a change to HttpLog.cpp alone.
// Nothing logged here ever holds the signing key or a signed text.

#include <string_view>

#include "engine/core/Log.h"

namespace net::http {

void LogHttp(engine::LogType type, std::string_view message);

}  // namespace net::http
