#pragma once
// The Lua reference generated from the script binding's registry: docs/lua-api.md (every
// class, member and event, by namespace) and docs/lua/ironvale.lua (annotations for the
// Lua language server, for completion and type checks in editors).

#include <string>
#include <string_view>
#include <vector>

namespace app {

std::string LuaApiMarkdown();
std::string LuaApiAnnotations();

// `ironvale lua-docs [--check] DOCS_DIR`: writes both files, or with --check reports the
// ones that differ from what the registry gives (exit status 1).
int LuaDocsVerb(const std::vector<std::string_view>& args);

}  // namespace app
