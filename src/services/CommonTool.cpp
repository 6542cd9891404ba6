#include "services/CommonTool.h"

namespace {
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string CommonTool::DictionaryToJson(const std::optional<TextMap>& dic) {
  std::string out = "{";
  if (dic) {
    bool first = true;
    for (const auto& [key, value] : *dic) {
      if (!first) out += ',';
      first = false;
      out += Quoted(key);
      out += ':';
      out += Quoted(value);
    }
  }
  out += '}';
  return out;
}
