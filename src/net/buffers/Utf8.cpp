/*
 * Converts between code points and UTF-8 bytes, and whole UTF-8 text to UTF-16. ToUtf16 calls
 * Decode repeatedly, advancing by the length it reports, which is at least 1, so the loop ends
 * even on malformed input.
 */
#include "net/buffers/Utf8.h"

namespace CustomDataStruct::utf8 {

int Encode(char32_t cp, uint8_t* out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out[0] = uint8_t(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = uint8_t(0xC0 | (cp >> 6));
    out[1] = uint8_t(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    // For U+20AC the three bytes are E2 82 AC: the top 4 bits, then two groups of 6.
    out[0] = uint8_t(0xE0 | (cp >> 12));
    out[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
    out[2] = uint8_t(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = uint8_t(0xF0 | (cp >> 18));
  out[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
  out[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
  out[3] = uint8_t(0x80 | (cp & 0x3F));
  return 4;
}

char32_t Decode(const uint8_t* bytes, size_t available, int& length, bool& complete) {
  complete = true;
  length = 1;
  uint8_t b0 = bytes[0];
  if (b0 < 0x80) return b0;
  int need;
  char32_t cp;
  // The smallest code point that needs this many bytes; it rejects overlong forms such as C0 80,
  // which would decode to 0.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    need = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  for (int i = 1; i < need; ++i) {
    if (size_t(i) >= available) {
      complete = false;
      return kReplacement;
    }
    if ((bytes[i] & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (bytes[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  // Set only on success. Every failure leaves length at 1, so the caller retries from the very
  // next byte.
  length = need;
  return cp;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int length = 1;
    bool complete = true;
    const char32_t cp = Decode(bytes + i, text.size() - i, length, complete);
    i += size_t(length);
    if (cp < 0x10000) {
      out.push_back(char16_t(cp));
    } else {
      // U+1F600 less 0x10000 is 0xF600, giving the pair D83D DE00.
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace CustomDataStruct::utf8
