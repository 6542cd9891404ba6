#pragma once
// The standard libraries as scripts get them. Scripts are content that arrives over the
// network, so they get Lua's language and its pure libraries, and nothing that reaches
// past the host:
//
//   - modules come only from package.preload and the host's loaders: no file searchers,
//     no C libraries (package.loadlib, package.searchpath, dofile and loadfile are gone);
//   - load takes source text only (a crafted precompiled chunk can break the machine);
//   - no process control: os.execute, os.exit, os.setlocale, os.tmpname, io.popen and
//     io.tmpfile are gone, and debug keeps only traceback;
//   - files: io.open, io.lines, io.input, io.output, os.remove and os.rename take names
//     inside the machine's file roots only: read and write below the writable roots,
//     read only below the readable ones. A relative name is taken from the first
//     writable root, never from the current folder. Without roots, no file opens.
//
// A refused name fails the way Lua's own file functions fail: io.open and os.remove
// return nil, a message naming the file, and an error number; io.lines raises.

#include <lua.hpp>

#include "engine/storage/ConfinedPath.h"

namespace engine::lua {

using engine::FileRoots;

// Replaces what luaL_openlibs opened with the sandboxed forms. The roots live in the
// machine's binding state (BindingState::fileRoots).
void OpenSandbox(lua_State* L);

}  // namespace engine::lua
