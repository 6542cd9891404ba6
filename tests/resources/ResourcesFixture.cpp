/*
 * Packs content into a temporary folder and drives the engine in steps until asynchronous work
 * ends. The constructor packs the standard content, so the package is in place before a derived
 * SetUp calls InitializeManager. Sequences run on one host object in the scene, and every wait
 * comes down to StepUntil with a time limit.
 */
#include "ResourcesFixture.h"

#include "engine/scene/GameObject.h"
#include "packer/Packer.h"
#include "support/StepUntil.h"

using services::Logger;

namespace testsupport {

namespace {
// A component that only hosts the tests' sequences.
class SequenceHost final : public engine::Component {};
}  // namespace

ResourcesTest::ResourcesTest() { Pack(IRONVALE_TEST_CONTENT, dir_ / "package"); }

void ResourcesTest::Pack(const std::filesystem::path& content, const std::filesystem::path& outDir) {
  // A failed ASSERT_TRUE returns from Pack only; the caller carries on.
  packer::PackResult r = packer::Pack({content, outDir, kKey});
  ASSERT_TRUE(r.Ok()) << r.error;
}

std::filesystem::path ResourcesTest::MakeContent(const std::string& name,
                                                 const std::vector<std::pair<std::string, std::string>>& assets,
                                                 const std::string& layout) {
  const std::string root = "content-" + name + "/";
  for (const auto& [path, bytes] : assets) dir_.Write(root + "AssetsPackage/" + path, bytes);
  // Always 1.0.0, which differs from the version in the standard content and so tells the two
  // apart.
  for (const char* v : {"app_version.bytes", "res_version.bytes", "channel_name.bytes"}) dir_.Write(root + v, "1.0.0");
  if (!layout.empty()) dir_.Write(root + "bundles.json", layout);
  return dir_ / root;
}

engine::SequenceHandle ResourcesTest::Begin(engine::Sequence sequence) {
  // The host is looked up by name and created on first use, so later sequences of a test share it.
  engine::GameObject* host = engine::GameObject::Find("SequenceHost");
  if (!host) {
    host = &engine::GameObject::Create("SequenceHost");
    host->AddComponent<SequenceHost>();
  }
  return host->GetComponent<SequenceHost>()->StartCoroutine(std::move(sequence));
}

::testing::AssertionResult ResourcesTest::RunToEnd(engine::Sequence sequence, double seconds) {
  engine::SequenceHandle h = Begin(std::move(sequence));
  return StepUntil(E(), [&] { return !Running(h); }, seconds);
}

::testing::AssertionResult ResourcesTest::Await(const AssetBundles::ResourceAsyncOperation& op, double seconds) {
  return StepUntil(E(), [&] { return op.IsDone(); }, seconds);
}

std::vector<std::string> ResourcesTest::Errors() const {
  std::vector<std::string> out;
  // MessageOf reduces each stored line to its message, which lets tests compare whole texts.
  for (const std::string& line : Logger::PendingErrors()) out.push_back(MessageOf(line));
  return out;
}

bool ResourcesTest::Logged(std::string_view text) const {
  for (const std::string& m : Errors()) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}

void ResourcesTest::InitializeManager(double seconds) { ASSERT_TRUE(RunToEnd(Manager().Initialize(), seconds)); }

}  // namespace testsupport
