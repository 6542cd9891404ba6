/*
 * Turns captured native stack frames into readable text, one line per frame. GetStackTrace
 * captures the frames and passes them one by one to FormatStackFrame, which joins the function
 * text from DescribeStackFunction with the path cut by ShortenStackPath. The function text is
 * found by counting brackets in the demangled name, without parsing C++. No state is kept between
 * calls.
 */
#include "services/StackTraceText.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace services {

namespace {

bool Opens(char c) { return c == '(' || c == '<' || c == '[' || c == '{'; }
bool Closes(char c) { return c == ')' || c == '>' || c == ']' || c == '}'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Splits at `sep` outside brackets.
std::vector<std::string_view> SplitTopLevel(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (Opens(s[i])) ++depth;
    if (Closes(s[i])) --depth;
    if (depth == 0 && s[i] == sep) {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The rest after the last separator is added even when it is empty, so an empty text gives one
  // empty piece. The caller therefore tests for an empty parameter list first.
  out.push_back(Trim(s.substr(start)));
  return out;
}

}  // namespace

std::string DescribeStackFunction(const std::string& function) {
  // ABI tags ("[abi:cxx11]") are the compiler's bookkeeping, not part of the name.
  std::string untagged = function;
  // The search resumes at the cut, because the rest of the name has moved there:
  // "f[abi:cxx11](int)" becomes "f(int)". An unclosed tag must end the loop, or it would be found
  // again forever.
  for (size_t at = untagged.find("[abi:"); at != std::string::npos; at = untagged.find("[abi:", at)) {
    size_t end = untagged.find(']', at);
    if (end == std::string::npos) break;
    untagged.erase(at, end - at + 1);
  }
  std::string_view s = untagged;
  // Compiler-made copies ("f(int) [clone .cold]") are the function itself.
  if (size_t clone = s.find(" [clone "); clone != std::string_view::npos) s = s.substr(0, clone);
  // What follows the last ")" is dropped, so "A::f(int) const" ends as "A.f(int)".
  size_t close = s.rfind(')');
  if (close == std::string_view::npos) return std::string(s) + "()";
  // The parameter list is the bracket group that ends at the last ")".
  int depth = 0;
  size_t open = std::string_view::npos;
  for (size_t i = close + 1; i-- > 0;) {
    if (Closes(s[i])) ++depth;
    if (Opens(s[i]) && --depth == 0) {
      open = i;
      break;
    }
  }
  // A group at position 0 has no name before it, as in "(anonymous namespace)::f", so the text is
  // returned unchanged.
  if (open == std::string_view::npos || open == 0) return std::string(s);
  std::string_view name = s.substr(0, open), params = s.substr(open + 1, close - open - 1);
  // A template's return type comes first, before a space outside brackets.
  depth = 0;
  size_t nameStart = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (Opens(name[i])) ++depth;
    if (Closes(name[i])) --depth;
    // The space after "operator" belongs to the name: "A::operator bool" stays whole, while "int
    // ns::Max<int>" loses its "int ".
    if (depth == 0 && name[i] == ' ' && !name.substr(0, i).ends_with("operator")) nameStart = i + 1;
  }
  name = name.substr(nameStart);
  // The declaring type is everything before the last "::" outside brackets.
  depth = 0;
  size_t cut = std::string_view::npos;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (Opens(name[i])) ++depth;
    if (Closes(name[i])) --depth;
    // Later matches overwrite earlier ones and bracketed ones do not count, so
    // "ns::Map<a::b>::Get" is cut before "Get" and becomes "ns::Map<a::b>.Get".
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i;
  }
  std::string out;
  if (cut != std::string_view::npos) {
    out.append(name.substr(0, cut));
    out += '.';
    out.append(name.substr(cut + 2));
  } else {
    out.append(name);
  }
  out += '(';
  if (!Trim(params).empty() && Trim(params) != "void") {
    std::vector<std::string_view> parts = SplitTopLevel(params, ',');
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) out += ", ";
      out.append(parts[i]);
    }
  }
  out += ')';
  return out;
}

std::string ShortenStackPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // The lowered copy has the same length, so a position in it also fits the original, whose letter
  // case is kept: "C:\p\Assets\x.cpp" gives "/Assets/x.cpp".
  size_t at = lower.find("/assets/");
  if (at == std::string::npos) at = lower.find("assets/");
  if (at != std::string::npos && at > 0) path = path.substr(at);
  return path;
}

std::string FormatStackFrame(const engine::StackFrame& frame) {
  std::string line = DescribeStackFunction(frame.function);
  std::string lowerFile = frame.file;
  std::transform(lowerFile.begin(), lowerFile.end(), lowerFile.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (!frame.file.empty() && lowerFile != "unknown") {
    line += " (at ";
    line += ShortenStackPath(frame.file);
    line += ':';
    line += std::to_string(frame.line);
    line += ')';
  }
  line += '\n';
  return line;
}

// Must not be inlined: it has to own a stack frame for `skip` to count from it. A negative skip
// counts as 0.
__attribute__((noinline)) std::string GetStackTrace(int skip) {
  try {
    // CaptureStackTrace's frame 0 is this function, which is also frame 0 here.
    std::vector<engine::StackFrame> frames = engine::CaptureStackTrace(std::max(skip, 0));
    std::string out;
    for (const engine::StackFrame& f : frames) out += FormatStackFrame(f);
    asm volatile("" ::: "memory");
    return out;
  } catch (...) {
    return {};
  }
}

}  // namespace services
