/*
 * Stores parameters in a vector, which holds the order, beside a hash index from key to vector
 * position, and turns their values into text. Lookups use index_, while iteration uses entries_.
 * Set, Remove and Clear update both, so that each index value equals its entry's place. The text
 * functions stand apart from the container and serve any ParamValue.
 */
#include "net/http/ParamDictionary.h"

#include <charconv>
#include <type_traits>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace net::http {

std::string ParamText(const ParamValue& value) {
  std::string out;
  AppendParamText(out, value);
  return out;
}

void AppendParamText(std::string& out, const ParamValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out += v;
        } else if constexpr (std::is_same_v<T, bool>) {
          // Booleans need their own branch, because to_chars has no usable overload for bool.
          out += v ? "True" : "False";
        } else {
          // Without a format, to_chars writes the shortest text that reads back exactly.
          char buffer[32];
          // 32 characters are enough for both number kinds: an int64_t takes at most 20
          // ("-9223372036854775808") and a shortest-form double at most 24
          // ("-2.2250738585072014e-308").
          auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
          // to_chars writes no terminating zero, so the length comes from `end`. On an error the
          // range is empty and nothing is appended.
          out.append(buffer, ec == std::errc() ? end : buffer);
        }
      },
      value);
}

ParamDictionary::ParamDictionary() { HOTFIX_CTOR(); }

// Goes through the checked constructor and Set, so replacements of either see the pairs.
ParamDictionary::ParamDictionary(std::initializer_list<Entry> entries) : ParamDictionary() {
  for (const auto& [key, value] : entries) Set(key, value);
}

void ParamDictionary::Set(std::string_view key, ParamValue value) {
  HOTFIX(Set, key, value);
  if (auto it = index_.find(key); it != index_.end()) {
    // The position is untouched, so index_ needs no update: setting a=1, b=2, a=3 leaves a=3, b=2.
    entries_[it->second].second = std::move(value);
    return;
  }
  // The size is read before the append, which makes it the position the new entry is about to
  // take. With the two lines swapped, the index would point one past it.
  index_.emplace(std::string(key), entries_.size());
  entries_.emplace_back(std::string(key), std::move(value));
}

// No slot: a replacement could not answer a pointer into this dictionary. Scripts read
// values through the map view, or Get, which goes through IndexOf.
const ParamValue* ParamDictionary::Find(std::string_view key) const {
  // The pointer returned here leads into entries_. Adding a key may reallocate the vector and
  // Remove shifts it, so the pointer must not be kept across either.
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool ParamDictionary::ContainsKey(std::string_view key) const {
  HOTFIX(ContainsKey, key);
  return index_.find(key) != index_.end();
}

size_t ParamDictionary::IndexOf(std::string_view key) const {
  HOTFIX(IndexOf, key);
  auto it = index_.find(key);
  // MapTraits::After relies on this result to continue a Lua walk: in a dictionary of three,
  // position 0 leads on to entry 1, while 3, for an absent key, ends the walk.
  return it == index_.end() ? entries_.size() : it->second;
}

bool ParamDictionary::Remove(std::string_view key) {
  HOTFIX(Remove, key);
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  // Copied out first, because erasing from the index invalidates the iterator.
  size_t at = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + std::ptrdiff_t(at));
  // Entries behind the gap have moved down, so their positions are rewritten: removing b from a,
  // b, c changes c from 2 to 1. Every key visited is already indexed, so operator[] only
  // overwrites. The cost grows with the number of entries after the removed one.
  for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
  return true;
}

void ParamDictionary::Clear() {
  HOTFIX(Clear);
  entries_.clear();
  index_.clear();
}

size_t ParamDictionary::Count() const {
  HOTFIX(Count);
  return entries_.size();
}

bool ParamDictionary::Empty() const {
  HOTFIX(Empty);
  return entries_.empty();
}

void ParamDictionary::Bind(engine::reflect::ClassBuilder<ParamDictionary>& c) {
  c.Doc(
      "The parameters of an HTTP call: a host map (Engine.Map) that keeps its keys in the order they were first "
      "set. `local d = ParamDictionary()` makes an empty one; `d.level = 3` or `d[\"level\"] = 3` adds a key at the "
      "end, setting a key again replaces its value and keeps its place, `d.level = nil` removes it; pairs(d) walks "
      "it in insertion order; d.Count, d:ContainsKey(k), d:Remove(k), d:Clear(), and d:Get(k) / d:Set(k, v) for "
      "keys named like these members. Values are strings, integers, floats or booleans and keep their Lua kind "
      "(math.type of a value read back is what was set). Passed to GameHttpTool.GamePost, HttpSender.Post and the "
      "like, the dictionary itself goes to the host, so \"cmd\" and \"sig\" appear in it after the call. A plain "
      "Lua table is accepted too and copied, but a table has no order of its own: its pairs are sent in Lua's "
      "traversal order. Text form of the values, the same in the signed text and in the request body: strings as "
      "they are (no escaping), integers in decimal (3 gives \"3\", math.maxinteger \"9223372036854775807\"), "
      "floats in the shortest form that reads back to the same value (0.5 gives \"0.5\", 1/3 "
      "\"0.3333333333333333\", 1e16 \"1e+16\", inf \"inf\"), so a float with an integral value such as 3.0 is sent "
      "as \"3\" like the integer 3, though it stays a float in the dictionary; booleans \"True\" and \"False\". "
      "Inside a hotfix replacement of the dictionary's own methods (Set, Remove, Clear, ContainsKey, IndexOf, "
      "Count, Empty), self is the dictionary as the same kind of map.");
  // Shared ownership from the start lets weak_from_this find an owner, which PushClassPointer
  // needs to give Lua a view that keeps the dictionary alive.
  c.Constructor([] { return std::make_shared<ParamDictionary>(); }).Doc("an empty dictionary, as a host map");
}

}  // namespace net::http
