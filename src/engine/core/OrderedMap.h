#pragma once
// A map that keeps its keys in insertion order (parameter dictionaries whose order is
// part of a signature, records read back in the order written). Lookups are hashed;
// erasing is linear in the size. Assigning to an existing key keeps its position.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> items) {
    for (const auto& [k, v] : items) Set(k, v);
  }

  // Inserts at the end, or assigns in place.
  V& Set(const K& key, V value) {
    if (V* v = Find(key)) return *v = std::move(value);
    index_.emplace(key, items_.size());
    items_.emplace_back(key, std::move(value));
    return items_.back().second;
  }
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    return Set(key, V{});
  }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }
  // The position of a key, or size() when absent.
  size_t IndexOf(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? items_.size() : it->second;
  }
  bool Erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    size_t at = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + std::ptrdiff_t(at));
    for (auto& [k, i] : index_) {
      if (i > at) --i;
    }
    return true;
  }
  void Clear() {
    items_.clear();
    index_.clear();
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const value_type& At(size_t i) const { return items_[i]; }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.items_ == b.items_; }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, size_t> index_;
};

}  // namespace engine
