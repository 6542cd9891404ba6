#pragma once
// UTF-16 text seen from Lua: a Lua string of its UTF-8 encoding (unpaired surrogates as
// U+FFFD). Scripts pass text as Lua strings; this lets the hotfix checks of the methods
// that take UTF-16 text hand it to a replacement (their binding names the type).

#include <string>
#include <string_view>

#include "engine/lua/Stack.h"
#include "net/buffers/Utf8.h"

namespace engine::lua {

template <>
struct Stack<std::u16string_view> : StringStackBase {
  static void Push(lua_State* L, std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      char32_t cp = s[i];
      if (CustomDataStruct::utf8::IsHighSurrogate(s[i]) && i + 1 < s.size() &&
          CustomDataStruct::utf8::IsLowSurrogate(s[i + 1])) {
        cp = 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
        ++i;
      } else if (CustomDataStruct::utf8::IsSurrogate(s[i])) {
        cp = CustomDataStruct::utf8::kReplacement;
      }
      uint8_t buf[4];
      int n = CustomDataStruct::utf8::Encode(cp, buf);
      out.append(reinterpret_cast<const char*>(buf), size_t(n));
    }
    lua_pushlstring(L, out.data(), out.size());
  }
  static bool Get(lua_State*, int, std::u16string_view&, Failure& f) {
    f.message = "UTF-16 text cannot be taken from Lua; pass a string";
    return false;
  }
};

}  // namespace engine::lua
