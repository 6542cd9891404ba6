#include "engine/core/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#if IRONVALE_HAVE_LIBBACKTRACE
#include <backtrace.h>
#else
#include <execinfo.h>
#endif

namespace engine {

std::string DemangleTypeName(const char* name) {
  if (!name) return {};
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string Demangle(const char* symbol) {
  if (!symbol) return {};
  // Only "_Z" names are mangled functions; a plain C name such as "f" would otherwise
  // read as a type ("float").
  if (symbol[0] != '_' || symbol[1] != 'Z') return symbol;
  return DemangleTypeName(symbol);
}

namespace {

std::string SymbolAt(uintptr_t pc) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(pc), &info) && info.dli_sname) return Demangle(info.dli_sname);
  return {};
}

#if IRONVALE_HAVE_LIBBACKTRACE

void IgnoreError(void*, const char*, int) {}

backtrace_state* State() {
  // Threaded: any thread may capture. The state reads this executable's debug
  // information once, on first use, and lives as long as the process.
  static backtrace_state* state = backtrace_create_state(nullptr, /*threaded=*/1, IgnoreError, nullptr);
  return state;
}

struct Collect {
  std::vector<StackFrame>* frames;
  int max;
};

void OnSymbol(void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t) {
  if (symname) *static_cast<std::string*>(data) = Demangle(symname);
}

// The debug information names an out-of-line function by its bare name ("TestBody");
// the symbol table has the qualified one with its parameters. Inlined frames share
// their caller's symbol, so the symbol is taken only when it is this function's.
std::string QualifiedName(uintptr_t pc, const char* function) {
  if (!function) {
    std::string symbol;
    backtrace_syminfo(State(), pc, OnSymbol, IgnoreError, &symbol);
    return symbol.empty() ? SymbolAt(pc) : symbol;
  }
  std::string name = Demangle(function);
  if (name.find('(') != std::string::npos) return name;
  std::string symbol;
  backtrace_syminfo(State(), pc, OnSymbol, IgnoreError, &symbol);
  for (size_t at = symbol.find(name); at != std::string::npos; at = symbol.find(name, at + 1)) {
    size_t end = at + name.size();
    bool starts = at == 0 || symbol[at - 1] == ':' || symbol[at - 1] == ' ';
    bool ends = end < symbol.size() && (symbol[end] == '(' || symbol[end] == '<');
    if (starts && ends) return symbol;
  }
  return name;
}

int OnFrame(void* data, uintptr_t pc, const char* file, int line, const char* function) {
  auto& c = *static_cast<Collect*>(data);
  StackFrame f;
  f.address = pc;
  f.function = QualifiedName(pc, function);
  if (file) {
    f.file = file;
    f.line = line;
  }
  if (!f.function.empty() || !f.file.empty()) c.frames->push_back(std::move(f));
  return int(c.frames->size()) >= c.max ? 1 : 0;
}

#endif

}  // namespace

__attribute__((noinline)) std::vector<StackFrame> CaptureStackTrace(int skip, int maxFrames) {
  std::vector<StackFrame> frames;
  if (maxFrames <= 0) return frames;
  if (skip < 0) skip = 0;
#if IRONVALE_HAVE_LIBBACKTRACE
  if (backtrace_state* state = State()) {
    Collect c{&frames, maxFrames};
    // 1: this function itself.
    backtrace_full(state, 1 + skip, OnFrame, IgnoreError, &c);
  }
#else
  std::vector<void*> pcs(size_t(maxFrames + skip + 1));
  int n = ::backtrace(pcs.data(), int(pcs.size()));
  for (int i = 1 + skip; i < n; ++i) {
    // Return addresses point after the call; one byte back lands inside it.
    uintptr_t pc = reinterpret_cast<uintptr_t>(pcs[size_t(i)]) - 1;
    std::string fn = SymbolAt(pc);
    if (fn.empty()) continue;
    frames.push_back({pc, std::move(fn), {}, 0});
  }
#endif
  // Keep the result from being a tail call, so that this frame is the one skipped.
  asm volatile("" ::: "memory");
  return frames;
}

std::string FormatStackTrace(const std::vector<StackFrame>& frames) {
  std::string out;
  for (const StackFrame& f : frames) {
    out += f.function.empty() ? std::string("??") : f.function;
    if (!f.file.empty()) {
      out += " (at ";
      out += f.file;
      out += ':';
      out += std::to_string(f.line);
      out += ')';
    }
    out += '\n';
  }
  return out;
}

}  // namespace engine
