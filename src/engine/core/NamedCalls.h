#pragma once
// Calls by name: each component type declares a table of named handlers (taking no
// argument or one string). Messages from the platform bridge, animation events and
// delayed calls find their handler here instead of parsing strings at call sites.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class NamedCalls {
 public:
  using Handler = std::function<void(Component&, const std::string& arg)>;

  // `base`: the table of the base class, searched after this one.
  explicit NamedCalls(const NamedCalls* base = nullptr) : base_(base) {}

  template <class T>
  NamedCalls& Add(std::string name, void (T::*method)(const std::string&)) {
    entries_.push_back({std::move(name), [method](Component& c, const std::string& arg) {
                          (static_cast<T&>(c).*method)(arg);
                        }});
    return *this;
  }
  template <class T>
  NamedCalls& Add(std::string name, void (T::*method)()) {
    entries_.push_back({std::move(name), [method](Component& c, const std::string&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }
  NamedCalls& Add(std::string name, Handler handler) {
    entries_.push_back({std::move(name), std::move(handler)});
    return *this;
  }

  const Handler* Find(std::string_view name) const {
    for (const NamedCalls* t = this; t; t = t->base_) {
      for (const Entry& e : t->entries_) {
        if (e.name == name) return &e.handler;
      }
    }
    return nullptr;
  }

 private:
  struct Entry {
    std::string name;
    Handler handler;
  };
  std::vector<Entry> entries_;
  const NamedCalls* base_;
};

}  // namespace engine
