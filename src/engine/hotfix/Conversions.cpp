#include "engine/hotfix/Conversions.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/reflect/Value.h"

namespace engine::hotfix {

namespace {

// A value type as parameters take it (by value, by const reference, as an out parameter)
// and as results give it.
template <class T>
void ProvideValue() {
  ProvideParam<T>();
  ProvideParam<const T&>();
  ProvideParam<T&>();
  ProvideResult<T>();
  ProvideResult<const T&>();
  ProvideResult<T&>();
}

template <class... T>
void ProvideValues() {
  (ProvideValue<T>(), ...);
}

}  // namespace

void ProvideCommon() {
  static const bool done = [] {
    ProvideValues<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned, long, unsigned long,
                  long long, unsigned long long, float, double, std::string, Vector2, Vector3, Vector4, Quaternion,
                  Color, Rect, reflect::Value>();
    ProvideParam<std::string_view>();
    ProvideParam<const char*>();
    return true;
  }();
  (void)done;
}

}  // namespace engine::hotfix
