#pragma once
// Registers the script-visible classes of the TCP connection (Networks); part of
// RegisterNetScriptClasses (net/ScriptClasses.h).

namespace net::tcp {

void RegisterTcpScriptClasses();

}  // namespace net::tcp
