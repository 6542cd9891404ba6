#pragma once
// The culture-aware order of parameter keys for signatures: ICU's collator for a locale
// ("en-US" unless configured otherwise), so that capitals, digits and underscores sort as
// the server's verifier sorts them, not by byte value. Keys that collate equal fall back
// to byte order, which keeps the order total and the signature deterministic.

#include <memory>
#include <string>
#include <string_view>

namespace net::http {

class KeyCollator {
 public:
  // A locale tag in BCP 47 form. An unusable tag logs an error and uses the root order.
  explicit KeyCollator(std::string_view localeTag);
  ~KeyCollator();
  KeyCollator(const KeyCollator&) = delete;
  KeyCollator& operator=(const KeyCollator&) = delete;

  const std::string& LocaleTag() const { return tag_; }
  bool Less(std::string_view a, std::string_view b) const;

 private:
  struct Impl;
  std::string tag_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net::http
