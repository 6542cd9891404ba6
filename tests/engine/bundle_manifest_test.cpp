/*
 * Exercises the asset bundle manifest through its text form, either serialized from entries and
 * parsed back or written by hand as JSON. The tests cover dependency lookups on a graph with a
 * cycle, the reasons given for refusing malformed documents, and the tolerance for unknown and
 * repeated keys.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundleManifest.h"

namespace {

using engine::AssetBundleManifest;
using engine::Hash128;

// Goes through Serialize and Parse, so the lookups also check the round trip. A parse failure is
// recorded and gives nullptr, which the caller has to test before using the result.
std::shared_ptr<AssetBundleManifest> Make(std::vector<AssetBundleManifest::Entry> entries) {
  auto m = AssetBundleManifest::Parse("AssetBundleManifest", AssetBundleManifest::Serialize(entries));
  EXPECT_TRUE(m) << m.Error();
  return std::move(m).ValueOr(nullptr);
}

TEST(BundleManifest, DirectAndTransitiveDependenciesThroughACycle) {
  // Each entry holds name, variant, hash and direct dependencies. The cycle is a to c and back to
  // a, and d is reached through both b and c.
  auto m = Make({
      {"a.assetbundle", "", Hash128::Of("a"), {"b.assetbundle", "c.assetbundle"}},
      {"b.assetbundle", "", Hash128::Of("b"), {"d.assetbundle"}},
      {"c.assetbundle", "", Hash128::Of("c"), {"d.assetbundle", "a.assetbundle"}},
      {"d.assetbundle", "", Hash128::Of("d"), {}},
      {"tank.assetbundle.hd", "hd", Hash128::Of("t"), {}},
  });
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAllAssetBundles().size(), 5u);
  EXPECT_EQ(m->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"tank.assetbundle.hd"});
  EXPECT_EQ(m->GetDirectDependencies("a.assetbundle"), (std::vector<std::string>{"b.assetbundle", "c.assetbundle"}));
  // The walk goes depth first and lists a bundle when first reached. From a it takes b, then b's
  // d, then c; c's d is already listed and a is the start, which is left out of its own result.
  EXPECT_EQ(m->GetAllDependencies("a.assetbundle"),
            (std::vector<std::string>{"b.assetbundle", "d.assetbundle", "c.assetbundle"}));
  EXPECT_EQ(m->GetAllDependencies("c.assetbundle"), (std::vector<std::string>{"d.assetbundle", "a.assetbundle", "b.assetbundle"}));
  EXPECT_EQ(m->GetAssetBundleHash("b.assetbundle"), Hash128::Of("b"));
  // An unknown name is no error: it gives the zero hash and an empty list.
  EXPECT_TRUE(m->GetAssetBundleHash("nope.assetbundle").IsZero());
  EXPECT_TRUE(m->GetAllDependencies("nope.assetbundle").empty());
}

// Columns: document, what makes it malformed.
TEST(BundleManifest, MalformedDocumentsAreRefusedWithAReason) {
  // A well-formed hash, so that the rows using it fail for the fault they are meant to show and
  // not for the hash.
  const std::string h = Hash128::Of("x").ToString();
  // Entries that are not objects, such as 3 or [], are reported as lacking "hash". Variant "hd" is
  // refused on the name "a", though the same variant is accepted on "tank.assetbundle.hd" above.
  struct Row {
    std::string json;
    const char* why;
  } rows[] = {
      {"not json", "not a JSON object"},
      {"[]", "not a JSON object"},
      {R"({"bundles": {}})", "must be an array"},
      {R"({"bundles": [{"name": "a"}]})", "\"hash\""},
      {R"({"bundles": [{"name": "a", "hash": "123"}]})", "32 hexadecimal"},
      {R"({"bundles": [{"name": "../a", "hash": ")" + h + R"("}]})", "would leave"},
      {R"({"bundles": [{"name": "/etc/a", "hash": ")" + h + R"("}]})", "would leave"},
      {R"({"bundles": [{"name": "a\\b", "hash": ")" + h + R"("}]})", "would leave"},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"("}, {"name": "a", "hash": ")" + h + R"("}]})", "twice"},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"(", "dependencies": ["x//y"]}]})", "plain relative"},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"(", "variant": "hd"}]})", "variant"},
      {R"({"bundles": [{"name": {"a": 1}, "hash": ")" + h + R"("}]})", "\"name\""},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"(", "dependencies": [["b"]]}]})", "plain relative"},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"(", "dependencies": "b"}]})", "must be an array"},
      {R"({"bundles": [3]})", "\"hash\""},
      {R"({"bundles": [[]]})", "\"hash\""},
      {R"({"other": [], "bundles": 1})", "must be an array"},
      {R"({"bundles": [{"name": "a", "hash": ")" + h + R"("}])", "not a JSON object"},
      {"3", "not a JSON object"},
  };
  for (const Row& r : rows) {
    auto m = AssetBundleManifest::Parse("m", r.json);
    EXPECT_FALSE(m) << r.json;
    EXPECT_NE(m.Error().find(r.why), std::string::npos) << r.json << " gave: " << m.Error();
  }
}

// Keys the format does not know are read past, whatever they hold; a key given twice
// counts with its last value.
TEST(BundleManifest, UnknownKeysAreReadPastAndARepeatedKeyCountsWithItsLastValue) {
  const std::string h = Hash128::Of("x").ToString();
  // The "bundles" inside "tool" and the "name" and "dependencies" inside "extra" sit under unknown
  // keys, so their wrong types must not matter or be taken for the real ones.
  const std::string json = R"({"tool": {"bundles": [1, {"name": 2}], "v": [[{}]]},
    "bundles": [{"extra": {"name": "no", "dependencies": 5}, "name": "first", "name": "a.assetbundle",
                 "hash": ")" + h + R"(", "dependencies": ["x.assetbundle"], "dependencies": ["b.assetbundle"], "more": [1, [2]]},
                {"name": "b.assetbundle", "hash": ")" + h + R"(", "variant": null, "variant": ""}]})";
  auto parsed = AssetBundleManifest::Parse("m", json);
  ASSERT_TRUE(parsed) << parsed.Error();
  // A reference into parsed, which therefore has to outlive m.
  const std::shared_ptr<AssetBundleManifest>& m = *parsed;
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"a.assetbundle", "b.assetbundle"}));
  // The later list replaces the earlier one instead of adding to it, so x.assetbundle is gone.
  EXPECT_EQ(m->GetDirectDependencies("a.assetbundle"), std::vector<std::string>{"b.assetbundle"});
  EXPECT_EQ(m->GetAssetBundleHash("b.assetbundle"), Hash128::Of("x"));
  // The null variant is overridden by the empty string after it, and an empty variant counts as
  // none.
  EXPECT_TRUE(m->GetAllAssetBundlesWithVariant().empty());
}

}  // namespace
