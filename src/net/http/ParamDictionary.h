#pragma once
// The parameters of an HTTP call: text keys mapped to text, integer, floating-point or
// boolean values, kept in the order in which each key was first inserted. Setting a key
// that is already present replaces its value in place, so it keeps its position. Callers
// share one dictionary and the calls change it. Scripts see it as a host map (its Lua
// form is in ParamScript.h, which comes with this header).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/reflect/Script.h"

namespace net::http {

using ParamValue = std::variant<std::string, int64_t, double, bool>;

// The one text form of a value, used for the signed text and the request body alike:
// text as it is, integers in decimal, floating point in the shortest form that reads
// back to the same value ("0.1", "3", "1e+21", "nan", "inf", "-inf"), booleans "True" /
// "False".
std::string ParamText(const ParamValue& value);
void AppendParamText(std::string& out, const ParamValue& value);

class ParamDictionary : public std::enable_shared_from_this<ParamDictionary> {
  SCRIPT_CLASS(ParamDictionary)

 public:
  using Entry = std::pair<std::string, ParamValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  ParamDictionary();
  ParamDictionary(std::initializer_list<Entry> entries);

  void Set(std::string_view key, ParamValue value);
  // One overload per kind, so that a bool never becomes an integer and a literal never
  // a bool. They only choose the kind: the checks of Set(key, ParamValue) cover them.
  void Set(std::string_view key, bool value) { Set(key, ParamValue(value)); }
  void Set(std::string_view key, int value) { Set(key, ParamValue(int64_t(value))); }
  void Set(std::string_view key, long value) { Set(key, ParamValue(int64_t(value))); }
  void Set(std::string_view key, long long value) { Set(key, ParamValue(int64_t(value))); }
  void Set(std::string_view key, double value) { Set(key, ParamValue(value)); }
  void Set(std::string_view key, const char* value) { Set(key, ParamValue(std::string(value))); }
  void Set(std::string_view key, std::string value) { Set(key, ParamValue(std::move(value))); }
  void Set(std::string_view key, std::string_view value) { Set(key, ParamValue(std::string(value))); }
  // Null when the key is absent.
  const ParamValue* Find(std::string_view key) const;
  bool ContainsKey(std::string_view key) const;
  // The position of a key in insertion order, or Count() when absent.
  size_t IndexOf(std::string_view key) const;
  // Removes a key; the keys after it move up one place.
  bool Remove(std::string_view key);
  void Clear();

  size_t Count() const;
  bool Empty() const;
  // In insertion order.
  const std::vector<Entry>& Entries() const { return entries_; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return Count(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

}  // namespace net::http

#include "net/http/ParamScript.h"
