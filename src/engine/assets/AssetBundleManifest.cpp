#include "engine/assets/AssetBundleManifest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <unordered_set>

#include "engine/assets/AssetPaths.h"

namespace engine {

using nlohmann::json;

namespace {
const std::vector<std::string> kNoNames;
}

AssetBundleManifest::AssetBundleManifest(std::vector<Entry> entries, std::string path)
    : Asset(std::move(path)), entries_(std::move(entries)) {
  index_.reserve(entries_.size());
  names_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    index_.emplace(entries_[i].name, i);  // the first of a name wins
    names_.push_back(entries_[i].name);
    if (!entries_[i].variant.empty()) withVariant_.push_back(entries_[i].name);
  }
  all_.resize(entries_.size());
  allWorkedOut_.assign(entries_.size(), false);
}

namespace {

// Reads the document as a stream of events into entries, without building a tree of it
// first: a manifest of a hundred thousand bundles is read in a fraction of the time and
// memory. Each bundle is checked as it ends, in document order, and reading stops at the
// first problem; names given twice are found once all are read. A key given twice counts
// with its last value.
class ManifestReader final : public json::json_sax_t {
 public:
  std::vector<AssetBundleManifest::Entry> entries;
  std::string error;  // the first problem found; reading stops there
  bool sawTop = false, sawBundles = false, bundlesIsArray = false;

  bool null() override { return Scalar(nullptr); }
  bool boolean(bool) override { return Scalar(nullptr); }
  bool number_integer(number_integer_t) override { return Scalar(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return Scalar(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr); }
  bool string(string_t& value) override { return Scalar(&value); }
  bool binary(binary_t&) override { return Scalar(nullptr); }
  bool start_object(std::size_t) override { return Open(In::Bundle); }
  bool start_array(std::size_t) override { return Open(In::Deps); }
  bool key(string_t& value) override {
    key_ = std::move(value);
    return true;
  }
  bool end_object() override {
    const In closed = stack_.back();
    stack_.pop_back();
    return closed == In::Bundle ? FinishBundle() : true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // What the innermost open container is: the document, the bundle list, a bundle, a
  // bundle's dependency list, or something read past.
  enum class In { Top, Bundles, Bundle, Deps, Skip };

  // One bundle as read so far.
  struct Pending {
    std::optional<std::string> name, hash, variant;
    bool variantIsString = true;
    bool hasDeps = false, depsIsArray = true, depsArePlain = true;
    std::vector<std::string> deps;
  };

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }

  // A value that is not a container, where the innermost container is.
  bool Scalar(std::string* value) {
    if (stack_.empty()) return Fail("not a JSON object");
    switch (stack_.back()) {
      case In::Top:
        if (key_ == "bundles") sawBundles = true, bundlesIsArray = false;
        return true;
      case In::Bundles:
        return Fail("every bundle needs a \"name\" and a \"hash\" string");
      case In::Bundle:
        if (key_ == "name") {
          pending_.name = value ? std::optional<std::string>(std::move(*value)) : std::nullopt;
        } else if (key_ == "hash") {
          pending_.hash = value ? std::optional<std::string>(std::move(*value)) : std::nullopt;
        } else if (key_ == "variant") {
          pending_.variantIsString = value != nullptr;
          pending_.variant = value ? std::move(*value) : std::string();
        } else if (key_ == "dependencies") {
          pending_.hasDeps = true, pending_.depsIsArray = false;
        }
        return true;
      case In::Deps:
        if (!value || !IsPlainRelativeName(*value)) {
          pending_.depsArePlain = false;
        } else {
          pending_.deps.push_back(std::move(*value));
        }
        return true;
      case In::Skip:
        return true;
    }
    return true;
  }

  // A container starts; `kind` is In::Bundle for an object, In::Deps for an array.
  bool Open(In kind) {
    const bool object = kind == In::Bundle;
    if (stack_.empty()) {
      if (!object) return Fail("not a JSON object");
      sawTop = true;
      stack_.push_back(In::Top);
      return true;
    }
    In next = In::Skip;
    switch (stack_.back()) {
      case In::Top:
        if (key_ == "bundles") {
          sawBundles = true, bundlesIsArray = !object;
          if (!object) {
            entries.clear();
            next = In::Bundles;
          }
        }
        break;
      case In::Bundles:
        if (!object) return Fail("every bundle needs a \"name\" and a \"hash\" string");
        pending_ = Pending();
        next = In::Bundle;
        break;
      case In::Bundle:
        if (key_ == "name" || key_ == "hash") {
          (key_ == "name" ? pending_.name : pending_.hash).reset();
        } else if (key_ == "variant") {
          pending_.variantIsString = false, pending_.variant = std::string();
        } else if (key_ == "dependencies") {
          pending_.hasDeps = true, pending_.depsIsArray = !object, pending_.depsArePlain = true;
          pending_.deps.clear();
          if (!object) next = In::Deps;
        }
        break;
      case In::Deps:
        pending_.depsArePlain = false;
        break;
      case In::Skip:
        break;
    }
    stack_.push_back(next);
    return true;
  }

  bool FinishBundle() {
    Pending& p = pending_;
    if (!p.name || !p.hash) return Fail("every bundle needs a \"name\" and a \"hash\" string");
    AssetBundleManifest::Entry e;
    e.name = std::move(*p.name);
    if (!IsPlainRelativeName(e.name)) return Fail(fmt::format("bundle name \"{}\" would leave the bundle folder", e.name));
    auto hash = Hash128::Parse(*p.hash);
    if (!hash) return Fail(fmt::format("bundle \"{}\": the hash must be 32 hexadecimal digits", e.name));
    e.hash = *hash;
    if (p.variant) {
      if (!p.variantIsString || (!p.variant->empty() && !EndsWith(e.name, "." + *p.variant))) {
        return Fail(fmt::format("bundle \"{}\": the variant must be a string that ends its name", e.name));
      }
      e.variant = std::move(*p.variant);
    }
    if (p.hasDeps) {
      if (!p.depsIsArray) return Fail(fmt::format("bundle \"{}\": \"dependencies\" must be an array", e.name));
      if (!p.depsArePlain) {
        return Fail(fmt::format("bundle \"{}\": every dependency must be a plain relative bundle name", e.name));
      }
      e.dependencies = std::move(p.deps);
    }
    entries.push_back(std::move(e));
    return true;
  }

  std::vector<In> stack_;
  std::string key_;
  Pending pending_;
};

}  // namespace

Result<std::shared_ptr<AssetBundleManifest>> AssetBundleManifest::Parse(std::string path, std::string_view text) {
  ManifestReader reader;
  const bool read = json::sax_parse(text.begin(), text.end(), &reader);
  if (!read) {
    return Status::Fail(reader.error.empty() ? "not a JSON object" : reader.error);
  }
  if (!reader.sawTop) {
    return Status::Fail("not a JSON object");
  }
  if (!reader.sawBundles || !reader.bundlesIsArray) {
    return Status::Fail("\"bundles\" must be an array");
  }
  auto manifest = std::make_shared<AssetBundleManifest>(std::move(reader.entries), std::move(path));
  // A name given twice: its index points at its first entry, not this one.
  if (manifest->index_.size() != manifest->entries_.size()) {
    for (size_t i = 0; i < manifest->entries_.size(); ++i) {
      const std::string& name = manifest->entries_[i].name;
      if (manifest->index_.at(name) != i) {
        return Status::Fail(fmt::format("bundle \"{}\" is listed twice", name));
      }
    }
  }
  return manifest;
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
  if (!e) return kNoNames;
  const size_t i = size_t(e - entries_.data());
  if (allWorkedOut_[i]) return all_[i];
  // Depth first with a stack of its own rather than by recursion, so that a long chain
  // of dependencies in a server's manifest cannot overflow the main thread's stack.
  struct Frame {
    const Entry* entry;
    size_t next;  // the next dependency of `entry` to visit
  };
  std::vector<Frame> stack{{e, 0}};
  std::unordered_set<std::string_view> seen{e->name};
  std::vector<std::string>& out = all_[i];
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
  allWorkedOut_[i] = true;
  return out;
}

void AssetBundleManifest::ReleaseData() {
  entries_.clear();
  names_.clear();
  withVariant_.clear();
  all_.clear();
  allWorkedOut_.clear();
  index_.clear();
}

}  // namespace engine
