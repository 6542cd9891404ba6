/*
 * Orders keys through an ICU collator, with fallbacks so that Less has an answer even when ICU
 * supplies none. The constructor settles the order once: the tag's locale, else the root locale,
 * else no collator. Less then reads that outcome from impl_, where a null collator means byte
 * order.
 */
#include "net/http/KeyCollator.h"

#include <fmt/format.h>
#include <unicode/coll.h>
#include <unicode/locid.h>

#include "net/http/HttpLog.h"

namespace net::http {

struct KeyCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

KeyCollator::KeyCollator(std::string_view localeTag) : tag_(localeTag), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(tag_.data(), int32_t(tag_.size())), status);
  if (U_FAILURE(status) || locale.isBogus()) {
    LogHttp(engine::LogType::Error,
            fmt::format("http_sign_locale \"{}\" is not a locale tag ({}); keys are sorted in the root order", tag_,
                        u_errorName(status)));
    // Only the local locale changes; tag_, and so LocaleTag(), still gives the text that was
    // passed in.
    locale = icu::Locale::getRoot();
  }
  // ICU calls do nothing when handed a failing status, so the error left by a bad tag must be
  // cleared or the root collator would not be created either.
  status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !impl_->collator) {
    LogHttp(engine::LogType::Error,
            fmt::format("no collator for \"{}\" ({}); keys are sorted by byte value", tag_, u_errorName(status)));
    impl_->collator.reset();
  }
}

KeyCollator::~KeyCollator() = default;

bool KeyCollator::Less(std::string_view a, std::string_view b) const {
  if (impl_->collator) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = impl_->collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                                      icu::StringPiece(b.data(), int32_t(b.size())), status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS;
  }
  return a < b;
}

}  // namespace net::http
