#pragma once
// Stack traces of the host's own frames, innermost first: the function (demangled), and
// the source file and line where the build carries debug information.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct StackFrame {
  uintptr_t address = 0;
  std::string function;  // demangled; empty when the address has no symbol
  std::string file;      // empty when the build has no line information for it
  int line = 0;
};

// The calling thread's stack. Frame 0 is the function that calls CaptureStackTrace;
// `skip` drops that many frames from the top. Frames without a symbol are left out.
std::vector<StackFrame> CaptureStackTrace(int skip = 0, int maxFrames = 64);

// "function (at file:line)" lines, or the function alone where no file is known.
std::string FormatStackTrace(const std::vector<StackFrame>& frames);

// The readable form of a mangled C++ symbol; the input itself when it is not one.
std::string Demangle(const char* symbol);
// The readable form of a type's name as std::type_info gives it ("St13runtime_error").
std::string DemangleTypeName(const char* name);

}  // namespace engine
