/*
 * Moves data between typed C++ fields and dynamic Values, with the conversion picked at compile
 * time from the field's type. Containers, optionals and records convert their members through the
 * same template, so supported types nest freely. To builds its result aside or checks first and
 * assigns last: when it returns false, the target keeps its old contents and the error string says
 * why. Pointers and references to engine objects share one handle lookup, while records go through
 * the accessors in the Registry.
 */
#pragma once
// Conversions between C++ field types and reflect::Value, for the accessors' dynamic path
// (object templates set component fields by name from JSON through these). One
// specialisation of ValueConvert<T> per kind of type:
//
//   static bool To(const Value&, T&, std::string& error)   Value -> C++
//   static Value From(const T&)                             C++ -> Value
//
// Numbers are range-checked like the Lua path; vectors, quaternions, colours and
// rectangles also accept a list of numbers; enumerations accept their integer or the
// name of one of their values; value records accept a map of field names; engine objects
// are references by handle.

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/OrderedMap.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/Traits.h"
#include "engine/reflect/Value.h"

namespace engine::reflect {

// Declared but not defined, so an unsupported type has no From to find; kHasValue relies on that.
template <class T, class Enable = void>
struct ValueConvert;

// Gates the container specialisations: std::vector<T> converts only if T does. The answer for a
// type is fixed the first time it is asked, so a new specialisation must be visible before that.
template <class T>
inline constexpr bool kHasValue = requires { &ValueConvert<T>::From; };

// Gives, for example, "integer expected, got string".
inline std::string WrongKind(const Value& v, std::string_view expected) {
  return fmt::format("{} expected, got {}", expected, v.KindName());
}

template <>
struct ValueConvert<bool> {
  // Only a real boolean is taken: the integer 1 and the string "true" are both refused.
  static bool To(const Value& v, bool& out, std::string& e) {
    if (const bool* b = v.Get<bool>()) {
      out = *b;
      return true;
    }
    e = WrongKind(v, "Boolean");
    return false;
  }
  static Value From(bool b) { return Value(b); }
};

template <class I>
struct ValueConvert<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  // Takes an integer that fits I, or a double that holds a whole number in I's range.
  static bool To(const Value& v, I& out, std::string& e) {
    if (const int64_t* i = v.Get<int64_t>()) {
      bool fits;
      if constexpr (std::is_signed_v<I>) {
        fits = *i >= int64_t(std::numeric_limits<I>::min()) && *i <= int64_t(std::numeric_limits<I>::max());
      } else {
        // The sign is tested first because the cast would turn -1 into a huge unsigned number. For
        // uint8_t, 255 fits and 256 doesn't.
        fits = *i >= 0 && uint64_t(*i) <= uint64_t(std::numeric_limits<I>::max());
      }
      if (!fits) {
        // The unary plus promotes 8-bit limits to int, so they print as numbers and not as
        // characters: "number 300 is out of range (0..255)".
        e = fmt::format("number {} is out of range ({}..{})", *i, +std::numeric_limits<I>::min(), +std::numeric_limits<I>::max());
        return false;
      }
      out = I(*i);
      return true;
    }
    if (const double* d = v.Get<double>()) {
      // 3.0 passes and 3.5 doesn't. NaN and the infinities are refused here, before the range test
      // and the cast.
      if (!std::isfinite(*d) || std::floor(*d) != *d) {
        e = fmt::format("number {} has no integer representation", *d);
        return false;
      }
      // The upper bound is the power of two just past the maximum, and is excluded. The maximum of
      // int64_t itself isn't exact as a double: it rounds up to 2^63, which a <= test would let
      // through to an undefined cast. For int32_t, 2147483647.0 passes and 2147483648.0 fails.
      if (*d < double(std::numeric_limits<I>::min()) || *d >= std::ldexp(1.0, std::numeric_limits<I>::digits)) {
        e = fmt::format("number {} is out of range", *d);
        return false;
      }
      out = I(*d);
      return true;
    }
    e = WrongKind(v, "integer");
    return false;
  }
  static Value From(I i) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= 8) {
      // A cast to int64_t would make these values negative, so they go out as doubles, rounded to
      // 53 significant bits.
      if (i > uint64_t(std::numeric_limits<int64_t>::max())) return Value(double(i));
    }
    return Value(int64_t(i));
  }
};

template <class F>
struct ValueConvert<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  // Integers are welcome too, since a JSON author may write 2 for 2.0.
  static bool To(const Value& v, F& out, std::string& e) {
    double d;
    if (const double* p = v.Get<double>()) {
      d = *p;
    } else if (const int64_t* i = v.Get<int64_t>()) {
      d = double(*i);
    } else {
      e = WrongKind(v, "number");
      return false;
    }
    // A finite double beyond F's maximum can't be cast with a defined result, so 1e39 is refused
    // for a float. NaN and the infinities skip the test and pass through as they are.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<F>::max())) {
      e = fmt::format("number {} is out of range", d);
      return false;
    }
    out = F(d);
    return true;
  }
  static Value From(F f) { return Value(double(f)); }
};

template <>
struct ValueConvert<std::string> {
  static bool To(const Value& v, std::string& out, std::string& e) {
    if (const std::string* s = v.Get<std::string>()) {
      out = *s;
      return true;
    }
    e = WrongKind(v, "string");
    return false;
  }
  static Value From(const std::string& s) { return Value(s); }
};

template <class E>
struct ValueConvert<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  // A string is looked up among the enumeration's registered constants. Other kinds, and strings
  // for an enumeration that isn't registered, go to the integer conversion below, which refuses
  // the string with "integer expected, got string".
  static bool To(const Value& v, E& out, std::string& e) {
    if (const std::string* name = v.Get<std::string>()) {
      if (const TypeInfo* t = Registry::Get().ByCpp(typeid(E))) {
        for (const auto& [n, val] : t->constants) {
          const int64_t* i = val.template Get<int64_t>();
          // A constant counts only if it holds an integer; one of another kind is passed over even
          // when its name matches.
          if (n == *name && i) {
            out = E(*i);
            return true;
          }
        }
        e = fmt::format("{} has no value named '{}'", t->fullName, *name);
        return false;
      }
    }
    U u{};
    // The number is checked against the underlying type's range, not against the named constants,
    // so combined flag values are accepted.
    if (!ValueConvert<U>::To(v, u, e)) return false;
    out = E(u);
    return true;
  }
  // Values go out as integers, not names, so this direction needs no registration.
  static Value From(E x) { return Value(int64_t(x)); }
};

// Math values from their own kind or from a list of numbers.
template <class T, int N>
bool NumbersTo(const Value& v, T& out, std::string& e, std::string_view name) {
  if (const T* p = v.template Get<T>()) {
    out = *p;
    return true;
  }
  const ValueList* l = v.Get<ValueList>();
  // The length must match exactly: two numbers for a Vector3 give "Engine.Vector3 (or a list of 3
  // numbers) expected, got list".
  if (!l || l->size() != size_t(N)) {
    e = WrongKind(v, fmt::format("{} (or a list of {} numbers)", name, N));
    return false;
  }
  float f[4] = {};
  for (int i = 0; i < N; ++i) {
    // Each element follows the float rules, so integers may be mixed in, and one bad element stops
    // the conversion before out is written.
    if (!ValueConvert<float>::To((*l)[size_t(i)], f[i], e)) return false;
  }
  if constexpr (std::is_same_v<T, Vector2>) out = {f[0], f[1]};
  if constexpr (std::is_same_v<T, Vector3>) out = {f[0], f[1], f[2]};
  if constexpr (std::is_same_v<T, Vector4>) out = {f[0], f[1], f[2], f[3]};
  // The constructor is given w first, so the list [0, 0, 0, 1] becomes Quaternion(1, 0, 0, 0).
  if constexpr (std::is_same_v<T, Quaternion>) out = Quaternion(f[3], f[0], f[1], f[2]);  // listed x, y, z, w
  if constexpr (std::is_same_v<T, Color>) out = {f[0], f[1], f[2], f[3]};
  if constexpr (std::is_same_v<T, Rect>) out = {f[0], f[1], f[2], f[3]};
  return true;
}

// The type's own name is pasted into the error text, so it must stay the same as the name KindName
// gives for that kind.
#define IRONVALE_MATH_VALUE(T, N)                                                                  \
  template <>                                                                                      \
  struct ValueConvert<T> {                                                                         \
    static bool To(const Value& v, T& out, std::string& e) {                                       \
      return NumbersTo<T, N>(v, out, e, "Engine." #T);                                             \
    }                                                                                              \
    static Value From(const T& x) { return Value(x); }                                             \
  };
IRONVALE_MATH_VALUE(Vector2, 2)
IRONVALE_MATH_VALUE(Vector3, 3)
IRONVALE_MATH_VALUE(Vector4, 4)
IRONVALE_MATH_VALUE(Quaternion, 4)
IRONVALE_MATH_VALUE(Color, 4)
IRONVALE_MATH_VALUE(Rect, 4)
#undef IRONVALE_MATH_VALUE

// Engine objects by handle.
template <class T>
bool ObjectTo(const Value& v, T*& out, std::string& e) {
  // Nil is a valid value and clears the pointer; it isn't an error.
  if (v.IsNil()) {
    out = nullptr;
    return true;
  }
  const ObjectRef* r = v.Get<ObjectRef>();
  // A reference with a null id can't name an engine object, so it is refused before the lookup.
  if (!r || r->id.IsNull()) {
    e = WrongKind(v, "an object reference");
    return false;
  }
  // The handle is resolved at conversion time, which is how an object destroyed since the Value
  // was made is noticed.
  Object* o = Object::Resolve(r->id);
  if (!o) {
    e = "the referenced object was destroyed";
    return false;
  }
  // The handle carries no static type, so the cast both checks the class and adjusts the pointer.
  T* t = dynamic_cast<T*>(o);
  if (!t) {
    e = fmt::format("the referenced {} is not a {}", o->TypeName(), typeid(T).name());
    return false;
  }
  out = t;
  return true;
}

template <class T>
struct ValueConvert<T*, std::enable_if_t<kIsEngineObject<T>>> {
  static bool To(const Value& v, T*& out, std::string& e) { return ObjectTo(v, out, e); }
  static Value From(T* p) { return p ? Value(ObjectRef::Handle(p->Id())) : Value(); }
};

template <class T>
struct ValueConvert<Ref<T>> {
  static bool To(const Value& v, Ref<T>& out, std::string& e) {
    T* p = nullptr;
    // Going through a raw pointer gives a Ref the same nil, destroyed and wrong-class handling as
    // T*.
    if (!ObjectTo(v, p, e)) return false;
    out = Ref<T>(p);
    return true;
  }
  static Value From(const Ref<T>& r) { return r ? Value(ObjectRef::Handle(r.Id())) : Value(); }
};

// Engine objects the host shares (assets): by handle, coming back as a share of the
// host's own pointer through the object's enable_shared_from_this.
template <class T>
struct ValueConvert<std::shared_ptr<T>, std::enable_if_t<kIsEngineObject<T>>> {
  static bool To(const Value& v, std::shared_ptr<T>& out, std::string& e) {
    T* p = nullptr;
    if (!ObjectTo(v, p, e)) return false;
    if (!p) {
      out.reset();
      return true;
    }
    // Compiled only for classes that offer weak_from_this; for the others a non-null object ends
    // in the error below. The lock also fails for an object that no shared_ptr owns.
    if constexpr (requires { p->weak_from_this(); }) {
      if (auto shared = p->weak_from_this().lock()) {
        // The aliasing constructor joins the existing owners and points at p, whatever base
        // weak_from_this returns. Building a shared_ptr from p alone would start a second count
        // and delete the object twice.
        out = std::shared_ptr<T>(std::move(shared), p);
        return true;
      }
    }
    e = fmt::format("{} '{}' is not shared with the host", p->TypeName(), p->Name());
    return false;
  }
  static Value From(const std::shared_ptr<T>& p) { return p ? Value(ObjectRef::Handle(p->Id())) : Value(); }
};

// Shared host records (read-only ones, shared_ptr<const T>, as their class).
template <class T>
struct ValueConvert<std::shared_ptr<T>, std::enable_if_t<!kIsEngineObject<T>>> {
  using U = std::remove_const_t<T>;
  static bool To(const Value& v, std::shared_ptr<T>& out, std::string& e) {
    if (v.IsNil()) {
      out.reset();
      return true;
    }
    const ObjectRef* r = v.Get<ObjectRef>();
    const TypeInfo* want = Registry::Get().Of<U>();
    // The owner must be present as well as the type, since the result has to keep the record
    // alive. IsA lets a derived record fill a field of its base class.
    if (!r || !r->shared || !r->type || !want || !r->type->IsA(*want)) {
      e = WrongKind(v, want ? want->fullName : "a shared record");
      return false;
    }
    // Upcast turns the pointer from the stored type into the wanted one, and the result shares the
    // original owner, so the whole record lives as long as this pointer.
    out = std::shared_ptr<T>(r->shared, static_cast<U*>(Registry::Get().Upcast(r->ptr, *r->type, *want)));
    return true;
  }
  static Value From(const std::shared_ptr<T>& p) {
    if (!p) return Value();
    // Const is cast away because ObjectRef holds shared_ptr<void> and void*, which don't accept
    // pointers to const. The recorded type is U, the field's declared class.
    return Value(ObjectRef::Shared(Registry::Get().Of<U>(), std::const_pointer_cast<U>(p), const_cast<U*>(p.get())));
  }
};

template <class T>
struct ValueConvert<std::optional<T>, std::enable_if_t<kHasValue<T>>> {
  static bool To(const Value& v, std::optional<T>& out, std::string& e) {
    // Nil is taken as "empty" before T sees it, so an optional pointer holding null comes back as
    // an empty optional.
    if (v.IsNil()) {
      out.reset();
      return true;
    }
    T x{};
    if (!ValueConvert<T>::To(v, x, e)) return false;
    out = std::move(x);
    return true;
  }
  static Value From(const std::optional<T>& o) { return o ? ValueConvert<T>::From(*o) : Value(); }
};

template <class T>
struct ValueConvert<std::vector<T>, std::enable_if_t<kHasValue<T>>> {
  static bool To(const Value& v, std::vector<T>& out, std::string& e) {
    const ValueList* l = v.Get<ValueList>();
    if (!l) {
      e = WrongKind(v, "list");
      return false;
    }
    std::vector<T> items;
    items.reserve(l->size());
    for (size_t i = 0; i < l->size(); ++i) {
      T x{};
      if (!ValueConvert<T>::To((*l)[i], x, e)) {
        // Each level adds its position in front, so nested lists give a path such as "element 2:
        // element 0: integer expected, got string".
        e = fmt::format("element {}: {}", i, e);
        return false;
      }
      items.push_back(std::move(x));
    }
    // The old contents are replaced, not appended to, and only once every element has converted.
    out = std::move(items);
    return true;
  }
  static Value From(const std::vector<T>& items) {
    ValueList l;
    l.reserve(items.size());
    for (const T& x : items) l.push_back(ValueConvert<T>::From(x));
    return Value(std::move(l));
  }
};

// Maps with string keys, as maps of values.
template <class M>
struct StringMapConvert {
  using V = typename M::mapped_type;
  static bool To(const Value& v, M& out, std::string& e) {
    const ValueMap* m = v.Get<ValueMap>();
    if (!m) {
      e = WrongKind(v, "map");
      return false;
    }
    M result;
    for (const auto& [k, item] : *m) {
      V x{};
      if (!ValueConvert<V>::To(item, x, e)) {
        e = fmt::format("key '{}': {}", k, e);
        return false;
      }
      // A ValueMap may repeat a key; assigning through operator[] makes the last entry win.
      result[k] = std::move(x);
    }
    out = std::move(result);
    return true;
  }
  static Value From(const M& m) {
    ValueMap out;
    // Entries come out in the map's own iteration order: sorted for std::map, unspecified for
    // std::unordered_map.
    for (const auto& [k, x] : m) out.emplace_back(k, ValueConvert<V>::From(x));
    return Value(std::move(out));
  }
};
template <class V>
struct ValueConvert<std::map<std::string, V>, std::enable_if_t<kHasValue<V>>> : StringMapConvert<std::map<std::string, V>> {};
template <class V>
struct ValueConvert<std::unordered_map<std::string, V>, std::enable_if_t<kHasValue<V>>>
    : StringMapConvert<std::unordered_map<std::string, V>> {};
template <class V>
struct ValueConvert<OrderedMap<std::string, V>, std::enable_if_t<kHasValue<V>>> {
  static bool To(const Value& v, OrderedMap<std::string, V>& out, std::string& e) {
    const ValueMap* m = v.Get<ValueMap>();
    if (!m) {
      e = WrongKind(v, "map");
      return false;
    }
    OrderedMap<std::string, V> result;
    // Entries are set in the order the ValueMap lists them. This container has its own
    // specialisation because it is filled through Set, not operator[].
    for (const auto& [k, item] : *m) {
      V x{};
      if (!ValueConvert<V>::To(item, x, e)) return false;
      result.Set(k, std::move(x));
    }
    out = std::move(result);
    return true;
  }
  static Value From(const OrderedMap<std::string, V>& m) {
    ValueMap out;
    for (const auto& [k, x] : m) out.emplace_back(k, ValueConvert<V>::From(x));
    return Value(std::move(out));
  }
};

// Passes any value through and can't fail, which lets fields and containers hold Values of mixed
// kinds.
template <>
struct ValueConvert<Value> {
  static bool To(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
  }
  static Value From(const Value& v) { return v; }
};

// Value records (not the math types): a map of field names to values, set through the
// record's registered accessors.
template <class T>
inline constexpr bool kIsMathValue = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                     std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                                     std::is_same_v<T, Color> || std::is_same_v<T, Rect>;

template <class T>
struct ValueConvert<T, std::enable_if_t<kIsValueType<T> && !kIsMathValue<T>>> {
  static bool To(const Value& v, T& out, std::string& e) {
    const TypeInfo* t = Registry::Get().Of<T>();
    const ValueMap* m = v.Get<ValueMap>();
    if (!t || !m) {
      e = WrongKind(v, t ? t->fullName + " (a map of its fields)" : std::string("a registered record"));
      return false;
    }
    // Starts from a default record, not from out's present contents, so a field the map leaves out
    // gets its default and doesn't keep its old value.
    T result{};
    for (const auto& [name, item] : *m) {
      // Fields are set in map order, so a setter may run before later fields are in place. The
      // first failure drops the whole record.
      if (!SetField({t, &result}, name, item, &e)) return false;
    }
    out = std::move(result);
    return true;
  }
  static Value From(const T& x) {
    const TypeInfo* t = Registry::Get().Of<T>();
    ValueMap out;
    // An unregistered record has no known fields and gives an empty map.
    if (!t) return Value(std::move(out));
    // Goes from the record's own class up through its bases, so the most derived fields are listed
    // first.
    for (const TypeInfo* c = t; c; c = c->base) {
      for (const auto& a : c->accessors) {
        Value item;
        std::string ignored;
        // Static accessors, those without a dynamic getter and those whose getter fails are left
        // out of the map, and the getter's message is dropped.
        if (!a->isStatic && a->valueGet && a->valueGet(*a, const_cast<T*>(&x), item, ignored)) {
          out.emplace_back(a->name, std::move(item));
        }
      }
    }
    return Value(std::move(out));
  }
};

}  // namespace engine::reflect
