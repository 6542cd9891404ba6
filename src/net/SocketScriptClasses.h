#pragma once
// Registers the script-visible classes of the pooled buffers, the TCP connection and the
// battle frame messages. Idempotent; call before creating a Lua machine.

void RegisterNetSocketScriptClasses();
