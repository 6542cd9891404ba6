#pragma once
// UTF-8 encoding and decoding of single code points, as the binary reader and writer use
// them: an unpaired UTF-16 surrogate or a malformed sequence becomes U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace CustomDataStruct::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Writes the encoding of `cp` into out (room for 4 bytes) and returns its length.
int Encode(char32_t cp, uint8_t* out);

// Decodes the code point at the start of `bytes` (not empty). `length` receives the bytes
// used; a malformed sequence gives kReplacement and uses one byte. `complete` is false when
// the bytes end inside an otherwise valid sequence.
char32_t Decode(const uint8_t* bytes, size_t available, int& length, bool& complete);

// UTF-8 text as UTF-16 units (each byte of a malformed or cut-off sequence as U+FFFD; a
// code point above U+FFFF as a surrogate pair): how a Lua string becomes characters.
std::u16string ToUtf16(std::string_view text);

inline bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace CustomDataStruct::utf8
