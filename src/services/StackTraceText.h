#pragma once
// Readable stack traces of the host's own frames, one line per frame:
//   "Type.Method(ParamType, ParamType) (at path:line)"
// The path is shown with "/" separators and, when it holds an "Assets" folder below its
// root, from that folder on. C++ frames carry parameter types, not names.

#include <string>

#include "engine/core/StackTrace.h"

namespace services {

// The current stack from frame `skip` on (frame 0 is GetStackTrace itself); the empty
// text when the trace cannot be built.
std::string GetStackTrace(int skip);

// One frame's line, with its line break.
std::string FormatStackFrame(const engine::StackFrame& frame);

// "Type.Method(params)" of a demangled function name; the name itself when it has no
// parameter list.
std::string DescribeStackFunction(const std::string& function);

// The path rule of the traces: backslashes become slashes, and a path holding
// "/assets/" (or else "assets/") at a position above 0, in any letter case, is cut to
// start there.
std::string ShortenStackPath(std::string path);

}  // namespace services
