#pragma once
// How the host's own operations report a failure that can happen in normal running (a
// file that cannot be read or written, a path outside the data folder, a server's or a
// bundle's bytes that do not parse): they return a Status (no value) or a Result<T> (a
// value), which holds the reason as text for the caller's message. The caller decides
// whether the failure is logged, retried or passed on.
//
//   Result<std::string> text = ReadWholeFile(path);
//   if (!text) return Status::Fail(fmt::format("{}: {}", path.string(), text.Error()));
//   Use(*text);
//
// Not covered: the operations whose failure results the scripts' contract fixes (the
// Safe file operations' false or nil, the network layers' negative codes) keep them, and
// a broken invariant is an assert. Exceptions are thrown only where the Lua binding
// catches them and turns them into script errors.

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  // A failure; the reason is never empty.
  static Status Fail(std::string why) {
    Status s;
    s.failed_ = true;
    s.error_ = why.empty() ? std::string("unknown failure") : std::move(why);
    return s;
  }

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  // The reason; empty on success.
  const std::string& Error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

template <class T>
class Result;
template <class T>
inline constexpr bool IsResult = false;
template <class T>
inline constexpr bool IsResult<Result<T>> = true;

template <class T>
class [[nodiscard]] Result {
 public:
  // A failure with no value: what a result holds before anything was put in it.
  Result() : error_(Status::Fail("no value")) {}
  // A value, or anything a value is made of, converts to its result.
  template <class U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Status> &&
             !IsResult<std::remove_cvref_t<U>>)
  Result(U&& value) : value_(std::in_place, std::forward<U>(value)) {}  // NOLINT: converts as its value does
  // A failed status converts to a failed result: `return Status::Fail("...")`.
  Result(Status failure) : error_(std::move(failure)) { assert(!error_.Ok() && "a result needs a value or a failure"); }
  // A result of a value that converts (a derived object's pointer to its base's).
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>)
  Result(Result<U>&& other) : error_(std::move(other.error_)) {  // NOLINT: converts as its value does
    if (other.value_) value_.emplace(std::move(*other.value_));
  }

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  const std::string& Error() const { return error_.Error(); }
  // The failure alone, or success: for a caller that passes the failure on.
  const Status& ToStatus() const { return error_; }

  T& operator*() & {
    assert(Ok());
    return *value_;
  }
  const T& operator*() const& {
    assert(Ok());
    return *value_;
  }
  T&& operator*() && {
    assert(Ok());
    return std::move(*value_);
  }
  T* operator->() {
    assert(Ok());
    return &*value_;
  }
  const T* operator->() const {
    assert(Ok());
    return &*value_;
  }
  template <class U>
  T ValueOr(U&& fallback) const& {
    return value_ ? *value_ : T(std::forward<U>(fallback));
  }
  template <class U>
  T ValueOr(U&& fallback) && {
    return value_ ? std::move(*value_) : T(std::forward<U>(fallback));
  }

 private:
  template <class U>
  friend class Result;

  std::optional<T> value_;
  Status error_;
};

}  // namespace engine
