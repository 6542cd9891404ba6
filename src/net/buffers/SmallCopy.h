#pragma once
// Copies and zero-fills of up to a few dozen bytes without a library call: battle command
// payloads are that size, and for them the call costs more than the copy. Larger sizes go
// to the library.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CustomDataStruct {

inline void CopySmall(uint8_t* dest, const uint8_t* src, size_t n) {
  // Two fixed-size copies that overlap in the middle cover every length of a range.
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(dest, src, n);
      return;
    }
    std::memcpy(dest, src, 16);
    std::memcpy(dest + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dest, src, 8);
    std::memcpy(dest + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dest, src, 4);
    std::memcpy(dest + n - 4, src + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) dest[i] = src[i];
  }
}

inline void ZeroSmall(uint8_t* dest, size_t n) {
  if (n >= 16) {
    if (n > 32) {
      std::memset(dest, 0, n);
      return;
    }
    std::memset(dest, 0, 16);
    std::memset(dest + n - 16, 0, 16);
  } else if (n >= 8) {
    std::memset(dest, 0, 8);
    std::memset(dest + n - 8, 0, 8);
  } else {
    for (size_t i = 0; i < n; ++i) dest[i] = 0;
  }
}

}  // namespace CustomDataStruct
