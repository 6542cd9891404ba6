#pragma once
// Registers the battle messages, their pools, the factory, the accessors, the value box and
// the serializer as script classes (part of RegisterNetSocketScriptClasses).

namespace net::proto {

void RegisterProtoScriptClasses();

}  // namespace net::proto
