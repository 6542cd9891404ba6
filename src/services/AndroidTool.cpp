/*
 * Turns a map of names to values into a java.util.HashMap of Java strings. The overload for text
 * maps copies its entries into an ObjectMap and calls the other one, so filtering, the yes/no
 * rewriting and the bridge calls live in one place.
 */
#include "services/AndroidTool.h"

#include <algorithm>
#include <cctype>

#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/platform/JavaBridge.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/ScriptValues.h"
#include "services/ThreadCheckAndroidJava.h"

namespace services {

namespace {
// The text of a value that holds text, or nothing.
std::optional<std::string> TextOf(const std::any& value) {
  // The pointer form of any_cast gives null on another type instead of throwing. The held type
  // must match exactly, so an int gives nothing, and a null C string is skipped too.
  if (auto* s = std::any_cast<std::string>(&value)) return *s;
  if (auto* c = std::any_cast<const char*>(&value); c && *c) return std::string(*c);
  return std::nullopt;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

engine::AndroidJavaObject AndroidTool::CreateJavaHashMap(const std::optional<ObjectMap>& metaMap) {
  HOTFIX_ANY_THREAD_STATIC(CreateJavaHashMap, metaMap);
  // Made before the map is looked at, so the thread check applies to an absent map as well.
  engine::AndroidJavaObject map = ThreadCheckAndroidJavaObject::New("java.util.HashMap");
  if (!metaMap) return map;
  for (const auto& [key, value] : *metaMap) {
    std::optional<std::string> text = TextOf(value);
    if (!text) continue;
    const std::string lower = Lower(*text);
    // The lower-case copy serves the comparison only. "YES" becomes "true" and "No" becomes
    // "false", while "Nope" crosses as "Nope" with its capital kept.
    const std::string passed = lower == "yes" ? "true" : lower == "no" ? "false" : *text;
    // put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object; the strings go when this
    // iteration ends.
    engine::AndroidJavaObject javaKey("java.lang.String", key);
    engine::AndroidJavaObject javaValue("java.lang.String", passed);
    map.CallValue("put", {javaKey.Instance(), javaValue.Instance()});
  }
  return map;
}

engine::AndroidJavaObject AndroidTool::CreateJavaHashMap(const std::optional<TextMap>& parameters) {
  HOTFIX_ANY_THREAD_STATIC(CreateJavaHashMap, parameters);
  // An absent map stays absent in the other overload, which answers with an empty hash map.
  if (!parameters) return CreateJavaHashMap(std::optional<ObjectMap>{});
  ObjectMap copy;
  for (const auto& [k, v] : *parameters) copy[k] = v;
  return CreateJavaHashMap(std::optional<ObjectMap>(std::move(copy)));
}

void AndroidTool::Bind(engine::reflect::ClassBuilder<AndroidTool>& c) {
  // The lambda's parameter type selects the text-map overload; the bare function name would be
  // ambiguous.
  c.Static("CreateJavaHashMap", [](std::optional<TextMap> parameters) { return CreateJavaHashMap(parameters); })
      .Params({"parameters"})
      .Doc("a java.util.HashMap of a table of texts (\"yes\" and \"no\" become \"true\" and \"false\"); main thread only");
}

}  // namespace services
