#pragma once
// A 128-bit decimal number in the standard layout: a 96-bit unsigned integer (low, middle
// and high words) and a flags word holding the scale (bits 16-23, a power of ten from 0 to
// 28 that divides the integer) and the sign (bit 31). The binary writer stores it as these
// four little-endian words.

#include <cstdint>

namespace CustomDataStruct {

struct Decimal {
  uint32_t lo = 0;
  uint32_t mid = 0;
  uint32_t hi = 0;
  uint32_t flags = 0;

  // value × 10^-scale; throws std::out_of_range for a scale outside 0..28.
  static Decimal FromInt64(int64_t value, int scale = 0);
  // The nearest decimal of 15 significant digits, as the standard double-to-decimal
  // conversion gives; throws std::overflow_error for NaN, infinities and |value| ≥ 7.9e28.
  static Decimal FromDouble(double value);
  double ToDouble() const;
  int Scale() const { return int((flags >> 16) & 0xFF); }
  bool IsNegative() const { return (flags & 0x80000000u) != 0; }

  friend bool operator==(const Decimal&, const Decimal&) = default;
};

}  // namespace CustomDataStruct
