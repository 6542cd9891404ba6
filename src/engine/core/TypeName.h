#pragma once
// The simple name of a C++ type (no namespace, template arguments kept), taken from the
// compiler's own spelling of the type at compile time: "engine::Camera" gives "Camera".

#include <string_view>

namespace engine {

namespace detail {

constexpr std::string_view StripNamespaces(std::string_view name) {
  // The last "::" outside template brackets separates the namespace from the name.
  int depth = 0;
  size_t cut = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

template <class T>
constexpr std::string_view FullTypeName() {
  std::string_view p = __PRETTY_FUNCTION__;
  // GCC: "... [with T = ns::Foo; ...]"   Clang: "... [T = ns::Foo]"
  size_t start = p.find("T = ");
  if (start == std::string_view::npos) return p;
  start += 4;
  size_t end = p.find_first_of(";]", start);
  return p.substr(start, end - start);
}

}  // namespace detail

template <class T>
constexpr std::string_view SimpleTypeName() {
  return detail::StripNamespaces(detail::FullTypeName<T>());
}

}  // namespace engine
