#include "net/buffers/Decimal.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace CustomDataStruct {

namespace {

using u128 = unsigned __int128;
constexpr u128 kMax96 = (u128(1) << 96) - 1;

Decimal Make(u128 integer, int scale, bool negative) {
  Decimal d;
  d.lo = uint32_t(integer);
  d.mid = uint32_t(integer >> 32);
  d.hi = uint32_t(integer >> 64);
  // Zero never gets the sign bit. For -1.5 the integer is 15 and the flags are 0x80010000.
  d.flags = (uint32_t(scale) << 16) | (negative && integer != 0 ? 0x80000000u : 0u);
  return d;
}

}  // namespace

Decimal Decimal::FromInt64(int64_t value, int scale) {
  if (scale < 0 || scale > 28) throw std::out_of_range(fmt::format("Decimal scale {} is outside 0..28", scale));
  bool negative = value < 0;
  // Adding 1 before negating avoids overflow for INT64_MIN, whose magnitude, 2^63, does not fit an
  // int64_t.
  u128 magnitude = negative ? u128(-(value + 1)) + 1 : u128(value);
  return Make(magnitude, scale, negative);
}

Decimal Decimal::FromDouble(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 7.9228162514264337593543950335e28) {
    throw std::overflow_error(fmt::format("Value {} is too large or too small for a Decimal", value));
  }
  if (value == 0) return {};
  // 15 significant digits: d.dddddddddddddde±x
  std::string text = fmt::format("{:.14e}", std::fabs(value));
  size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  // 1.5 prints as 1.50000000000000e+00, so the exponent starts at -14; dropping 13 zeros leaves 15
  // and -1, hence scale 1.
  int exponent = std::atoi(text.c_str() + e + 1) - 14;  // value = digits × 10^exponent
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  u128 integer = std::strtoull(digits.c_str(), nullptr, 10);
  int scale = 0;
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) integer *= 10;
  } else {
    scale = -exponent;
    // Too many decimal places: round away the digits below 10^-28.
    while (scale > 28) {
      u128 rest = integer % 10;
      integer /= 10;
      if (rest >= 5) ++integer;
      --scale;
    }
  }
  if (integer > kMax96) throw std::overflow_error(fmt::format("Value {} is too large for a Decimal", value));
  return Make(integer, scale, value < 0);
}

double Decimal::ToDouble() const {
  u128 integer = (u128(hi) << 64) | (u128(mid) << 32) | lo;
  double v = double(integer) / std::pow(10.0, Scale());
  return IsNegative() ? -v : v;
}

}  // namespace CustomDataStruct
