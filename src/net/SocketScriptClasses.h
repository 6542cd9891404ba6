#pragma once
// Registers the script-visible classes of the pooled buffers, the TCP connection and the
// battle frame messages; part of RegisterNetScriptClasses (net/ScriptClasses.h).

namespace net {

void RegisterNetSocketScriptClasses();

}  // namespace net
