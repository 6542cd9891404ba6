#include "engine/assets/AssetBundleManifest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

#include "engine/assets/AssetPaths.h"

namespace engine {

using nlohmann::json;

namespace {
const std::vector<std::string> kNoNames;
}

AssetBundleManifest::AssetBundleManifest(std::vector<Entry> entries, std::string path)
    : Asset(std::move(path)), entries_(std::move(entries)) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    index_.emplace(entries_[i].name, i);
    names_.push_back(entries_[i].name);
    if (!entries_[i].variant.empty()) withVariant_.push_back(entries_[i].name);
  }
  all_.resize(entries_.size());
  // Depth first with a stack of its own rather than by recursion, so that a long chain
  // of dependencies in a server's manifest cannot overflow the main thread's stack.
  struct Frame {
    const Entry* entry;
    size_t next;  // the next dependency of `entry` to visit
  };
  std::vector<Frame> stack;
  std::unordered_set<std::string_view> seen;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].dependencies.empty()) continue;
    seen.clear();
    seen.insert(entries_[i].name);
    std::vector<std::string>& out = all_[i];
    stack.assign(1, Frame{&entries_[i], 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.entry->dependencies.size()) {
        stack.pop_back();
        continue;
      }
      const std::string& d = top.entry->dependencies[top.next++];
      if (!seen.insert(d).second) continue;
      out.push_back(d);
      if (const Entry* next = Find(d)) stack.push_back(Frame{next, 0});
    }
  }
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string path, std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto bundles = doc.find("bundles");
  if (bundles == doc.end() || !bundles->is_array()) {
    error = "\"bundles\" must be an array";
    return nullptr;
  }
  std::vector<Entry> entries;
  std::unordered_set<std::string> names;
  for (const json& b : *bundles) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("hash") || !b["hash"].is_string()) {
      error = "every bundle needs a \"name\" and a \"hash\" string";
      return nullptr;
    }
    Entry e;
    e.name = b["name"].get<std::string>();
    if (!IsPlainRelativeName(e.name)) {
      error = fmt::format("bundle name \"{}\" would leave the bundle folder", e.name);
      return nullptr;
    }
    if (!names.insert(e.name).second) {
      error = fmt::format("bundle \"{}\" is listed twice", e.name);
      return nullptr;
    }
    auto hash = Hash128::Parse(b["hash"].get<std::string>());
    if (!hash) {
      error = fmt::format("bundle \"{}\": the hash must be 32 hexadecimal digits", e.name);
      return nullptr;
    }
    e.hash = *hash;
    if (auto v = b.find("variant"); v != b.end()) {
      if (!v->is_string() || (!v->get<std::string>().empty() && !EndsWith(e.name, "." + v->get<std::string>()))) {
        error = fmt::format("bundle \"{}\": the variant must be a string that ends its name", e.name);
        return nullptr;
      }
      e.variant = v->get<std::string>();
    }
    if (auto deps = b.find("dependencies"); deps != b.end()) {
      if (!deps->is_array()) {
        error = fmt::format("bundle \"{}\": \"dependencies\" must be an array", e.name);
        return nullptr;
      }
      for (const json& d : *deps) {
        if (!d.is_string() || !IsPlainRelativeName(d.get<std::string>())) {
          error = fmt::format("bundle \"{}\": every dependency must be a plain relative bundle name", e.name);
          return nullptr;
        }
        e.dependencies.push_back(d.get<std::string>());
      }
    }
    entries.push_back(std::move(e));
  }
  return std::make_shared<AssetBundleManifest>(std::move(entries), std::move(path));
}

std::string AssetBundleManifest::Serialize(const std::vector<Entry>& entries) {
  json bundles = json::array();
  for (const Entry& e : entries) {
    json b = {{"name", e.name}, {"hash", e.hash.ToString()}, {"dependencies", e.dependencies}};
    if (!e.variant.empty()) b["variant"] = e.variant;
    bundles.push_back(std::move(b));
  }
  return json{{"bundles", std::move(bundles)}}.dump(1) + "\n";
}

const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->hash : Hash128{};
}

const std::vector<std::string>& AssetBundleManifest::GetDirectDependencies(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->dependencies : kNoNames;
}

const std::vector<std::string>& AssetBundleManifest::GetAllDependencies(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? all_[size_t(e - entries_.data())] : kNoNames;
}

void AssetBundleManifest::ReleaseData() {
  entries_.clear();
  names_.clear();
  withVariant_.clear();
  all_.clear();
  index_.clear();
}

}  // namespace engine
