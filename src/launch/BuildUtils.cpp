/*
 * Decides whether one version text is newer than another and gives scripts the launcher's file
 * names. A comparison splits both texts at the dots, turns the first three pieces of each into
 * integers and lets the first difference decide. Unreadable input ends as "not newer", so callers
 * never see an exception from the parsing.
 */
#include "launch/BuildUtils.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/Logger.h"
#include "services/StackTraceText.h"

using services::GetStackTrace;
using services::Logger;

namespace launch {

namespace {

// Keeps empty pieces: "1..2" gives "1", "" and "2", and an empty text gives one empty piece. The
// pieces are views into `s`, so its text must outlive them.
std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A signed 32-bit decimal, with optional white space around it and an optional sign.
int32_t ParsePiece(std::string_view piece) {
  while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so the plus is removed by hand. "+5" gives 5,
  // while "+-5" is refused below; otherwise the rest, "-5", would pass as a number.
  const bool plus = !piece.empty() && piece.front() == '+';
  std::string_view digits = plus ? piece.substr(1) : piece;
  if (digits.empty() || (plus && digits.front() == '-')) {
    throw std::invalid_argument(fmt::format("'{}' is not a whole number", piece));
  }
  int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range(fmt::format("'{}' is out of the 32-bit range", piece));
  // from_chars stops quietly at the first character it can't use. For "0-rc" it reads 0 and stops
  // at the minus, so the piece counts as a number only if the end was reached.
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    throw std::invalid_argument(fmt::format("'{}' is not a whole number", piece));
  }
  return value;
}

}  // namespace

bool BuildUtils::CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion) {
  HOTFIX_STATIC(CheckIsNewVersion, sourceVersion, targetVersion);
  std::vector<std::string_view> source = Split(sourceVersion), target = Split(targetVersion);
  // Too few pieces return before any parsing, so "1.2" is not logged as an error.
  if (source.size() < 3 || target.size() < 3) return false;
  // Both versions are parsed whole before any piece is compared: "1.2.3" against
  // "2.0.0-rc" is not newer because its major piece is, but unreadable.
  int32_t s[3], t[3];
  try {
    for (size_t i = 0; i < 3; ++i) s[i] = ParsePiece(source[i]);
    for (size_t i = 0; i < 3; ++i) t[i] = ParsePiece(target[i]);
  } catch (const std::exception& e) {
    Logger::LogError("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}", sourceVersion, targetVersion,
                     e.what(), GetStackTrace(1));
    return false;
  }
  for (size_t i = 0; i < 3; ++i) {
    // The numbers are compared, not the texts: from "1.9.0" to "1.10.0" the minor pieces give 10 >
    // 9, so true. From "2.0.0" to "1.9.9" the major piece already answers false, and the later
    // pieces don't count.
    if (t[i] != s[i]) return t[i] > s[i];
  }
  return false;
}

void BuildUtils::Bind(engine::reflect::ClassBuilder<BuildUtils>& c) {
  c.Doc("The names of the launcher's version files and the comparison of version texts.");
  c.Constant("ManifestBundleName", ManifestBundleName);
  c.Constant("ChannelNameFileName", ChannelNameFileName);
  c.Constant("AppVersionFileName", AppVersionFileName);
  c.Constant("ResVersionFileName", ResVersionFileName);
  c.Constant("NoticeVersionFileName", NoticeVersionFileName);
  c.Constant("AssetBundlesSizeFileName", AssetBundlesSizeFileName);
  c.Constant("UpdateNoticeFileName", UpdateNoticeFileName);
  c.Constant("UpdateIncompleteFileName", UpdateIncompleteFileName);
  c.Static("CheckIsNewVersion", &CheckIsNewVersion)
      .Params({"sourceVersion", "targetVersion"})
      .Doc("true when targetVersion is newer, comparing major.minor.patch");
}

}  // namespace launch
