#include "net/http/ParamDictionary.h"

#include <charconv>
#include <type_traits>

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
          out += v ? "True" : "False";
        } else {
          // Without a format, to_chars writes the shortest text that reads back exactly.
          char buffer[32];
          auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
          out.append(buffer, ec == std::errc() ? end : buffer);
        }
      },
      value);
}

ParamDictionary::ParamDictionary(std::initializer_list<Entry> entries) {
  for (const auto& [key, value] : entries) Set(key, value);
}

void ParamDictionary::Set(std::string_view key, ParamValue value) {
  if (auto it = index_.find(key); it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  index_.emplace(std::string(key), entries_.size());
  entries_.emplace_back(std::string(key), std::move(value));
}

const ParamValue* ParamDictionary::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

bool ParamDictionary::Remove(std::string_view key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t at = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + std::ptrdiff_t(at));
  for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
  return true;
}

void ParamDictionary::Clear() {
  entries_.clear();
  index_.clear();
}
