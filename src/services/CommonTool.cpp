/*
 * Writes a text map as one flat JSON object by hand, leaving only the quoting of keys and values
 * to the JSON library.
 */
#include "services/CommonTool.h"

#include <nlohmann/json.hpp>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/ScriptValues.h"

namespace services {

namespace {
std::string Quoted(const std::string& text) {
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw. Non-ASCII text stays unescaped, because the ensure_ascii argument is false.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string CommonTool::DictionaryToJson(const std::optional<TextMap>& dic) {
  HOTFIX_STATIC(DictionaryToJson, dic);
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

void CommonTool::Bind(engine::reflect::ClassBuilder<CommonTool>& c) {
  c.Static("DictionaryToJson", &DictionaryToJson).Params({"dic"}).Doc("flat JSON text of a table of texts");
}

}  // namespace services
