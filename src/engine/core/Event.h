#pragma once
// The one listener-list type of the engine. Components publish events as fields of this
// type; listeners are added and removed by id or by an identity key (a Lua function's
// identity, for instance) and raised synchronously.
//
// During a raise: listeners added are first called on the next raise; listeners removed
// before their turn are not called; the event may even be destroyed by a listener, and
// the raise then stops safely.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = uint32_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    for (RaiseFrame* f = raising_; f; f = f->outer) f->alive = false;
  }

  // Adds a listener. `key` identifies it for RemoveKey (null: removable by id only).
  ListenerId Add(Handler handler, const void* key = nullptr) {
    ListenerId id = nextId_++;
    (raising_ ? added_ : entries_).push_back({id, key, std::move(handler)});
    return id;
  }

  bool Remove(ListenerId id) {
    return RemoveWhere([id](const Entry& e) { return e.id == id; });
  }
  // Removes the earliest listener added with `key`.
  bool RemoveKey(const void* key) {
    return key && RemoveWhere([key](const Entry& e) { return e.key == key; });
  }
  bool HasKey(const void* key) const {
    auto has = [key](const std::vector<Entry>& v) {
      return std::any_of(v.begin(), v.end(), [key](const Entry& e) { return e.id && e.key == key; });
    };
    return key && (has(entries_) || has(added_));
  }

  void Clear() {
    for (Entry& e : entries_) e.id = 0;
    added_.clear();
    removedDuringRaise_ = raising_ != nullptr;
    if (!raising_) entries_.clear();
  }

  size_t Count() const {
    size_t n = added_.size();
    for (const Entry& e : entries_) n += e.id != 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  template <class... CallArgs>
  void Raise(CallArgs&&... args) {
    if (entries_.empty()) return;
    RaiseFrame frame{true, raising_};
    raising_ = &frame;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].id == 0) continue;
      // entries_ does not grow during a raise (adds go to added_), so this stays valid.
      entries_[i].fn(args...);
      if (!frame.alive) return;  // a listener destroyed the event
    }
    raising_ = frame.outer;
    if (!raising_) Settle();
  }
  template <class... CallArgs>
  void operator()(CallArgs&&... args) { Raise(std::forward<CallArgs>(args)...); }

 private:
  struct Entry {
    ListenerId id;  // 0: removed
    const void* key;
    Handler fn;
  };
  struct RaiseFrame {
    bool alive;
    RaiseFrame* outer;
  };

  template <class Pred>
  bool RemoveWhere(Pred pred) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id != 0 && pred(*it)) {
        if (raising_) {
          it->id = 0;
          removedDuringRaise_ = true;
        } else {
          entries_.erase(it);
        }
        return true;
      }
    }
    auto it = std::find_if(added_.begin(), added_.end(), pred);
    if (it == added_.end()) return false;
    added_.erase(it);
    return true;
  }

  void Settle() {
    if (removedDuringRaise_) {
      std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
      removedDuringRaise_ = false;
    }
    if (!added_.empty()) {
      for (Entry& e : added_) entries_.push_back(std::move(e));
      added_.clear();
    }
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  RaiseFrame* raising_ = nullptr;
  ListenerId nextId_ = 1;
  bool removedDuringRaise_ = false;
};

}  // namespace engine
