#pragma once
// The base of the host's plain singletons (objects that live outside the scene). `T` is
// the derived class, default-constructible. The first read of `instance` constructs the
// object and calls its Init; `Release` forgets it without calling Dispose (a caller that
// wants the clean-up calls Dispose first), and the next read builds a fresh one.
// Main thread only: there is no lock. References from `instance` must not be kept
// across `Release`.

#include <memory>

namespace core {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& instance() {
    if (!m_instance) {
      m_instance = std::make_shared<T>();
      m_instance->Init();
    }
    return *m_instance;
  }

  static void Release() {
    if (m_instance) m_instance.reset();
  }

  virtual void Init() {}
  virtual void Dispose() = 0;

 protected:
  static inline std::shared_ptr<T> m_instance;
};

}  // namespace core
