#pragma once
// The platform services' script classes (the log and its helpers, the thread checks,
// rewarded video and Loom, analytics and attribution, device services, SDK), and the Java
// bridge types they hand to scripts. Call before creating a Lua machine; idempotent.

namespace services {

void RegisterServicesScriptClasses();

}  // namespace services
