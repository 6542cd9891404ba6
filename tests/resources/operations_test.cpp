// Web requests, bundle and asset loaders, their pools, against real files and a real
// HTTP server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ResourcesFixture.h"
#include "engine/assets/TextAsset.h"
#include "support/LoopbackServer.h"
#include "support/StepUntil.h"

using launch::URLSetting;

namespace {

using AssetBundles::AssetAsyncLoader;
using AssetBundles::AssetBundleAsyncLoader;
using AssetBundles::AssetBundleManager;
using AssetBundles::ResourceWebRequester;
using testsupport::LoopbackServer;
using testsupport::Reply;

// Fixture with a server of its own per test: gtest builds a new fixture object for each test, so
// the routes and the request count in server_ start afresh, and exact counts such as 2 or 5 can be
// expected.
class OperationsTest : public testsupport::ResourcesTest {
 protected:
  // The resource URL is a static that outlives a test, so it is set again here; a test may clear
  // it or point it elsewhere without the next one in this fixture inheriting that.
  void SetUp() override {
    InitializeManager();
    URLSetting::SERVER_RESOURCE_URL = server_.Url("/AssetBundles/");
  }
  LoopbackServer server_;
};

TEST_F(OperationsTest, ServerFilesDownloadAsDataOrAsBundles) {
  const std::string bundle = dir_.Read("package/AssetBundles/configs/text.assetbundle");
  // The reply is the packaged bundle file itself, so the download can be compared byte for byte
  // and also opened as a real bundle.
  server_.Route("/AssetBundles/configs/text.assetbundle", Reply{.body = bundle, .contentType = "application/octet-stream"});
  ResourceWebRequester* plain = Manager().DownloadAssetBundleAsync("configs/text.assetbundle");
  ResourceWebRequester* ab = Manager().DownloadAssetFileAsync("configs/text.assetbundle", true);
  EXPECT_EQ(plain->url, server_.Url("/AssetBundles/configs/text.assetbundle"));
  ASSERT_TRUE(Await(*plain) && Await(*ab));
  ASSERT_TRUE(plain->bytes());
  EXPECT_EQ(std::string(plain->text()->begin(), plain->text()->end()), bundle);
  EXPECT_FALSE(plain->error());
  auto loaded = ab->assetBundle();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/Configs/Text/Notice.txt")->Text(), "Welcome, commander.\n");
  EXPECT_EQ(ab->bytes()->size(), bundle.size()) << "the bytes stay readable beside the bundle";
  plain->Dispose();
  ab->Dispose();
  EXPECT_EQ(server_.RequestCount(), 2u);
}

TEST_F(OperationsTest, QueuedRequesterIsAtZeroAndServerErrorIsSeenInItsFrame) {
  server_.Route("/AssetBundles/res_version.bytes", Reply{.status = 404, .body = "missing"});
  ResourceWebRequester* r = Manager().DownloadAssetFileAsync("res_version.bytes");
  EXPECT_FALSE(r->IsDone());
  EXPECT_EQ(r->progress(), 0.0f);
  EXPECT_FALSE(r->text()) << "nothing without an engine request";
  EXPECT_FALSE(r->error());
  // The wait ends in the very frame the engine request completes, and IsDone is checked next
  // without another step. While the requester is queued uwr is null, hence the test for it first.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return r->uwr && r->uwr->IsDone(); }));
  EXPECT_TRUE(r->IsDone()) << "complete in the frame its error is seen";
  ASSERT_TRUE(r->error());
  EXPECT_NE(r->error()->find("404"), std::string::npos) << *r->error();
  // Extra frames give a repeated log entry the chance to appear; the exact list then proves the
  // failure was logged once, as url, colon, error.
  Step(3);
  EXPECT_EQ(Errors(), std::vector<std::string>{r->url + ":" + *r->error()});
  r->Dispose();
}

TEST_F(OperationsTest, NoDownloadUrlOrAPathLeavingTheFolderIsRefused) {
  URLSetting::SERVER_RESOURCE_URL.clear();
  // With no base URL there is no requester at all, so nothing to dispose; the climbing path below
  // does get one, which fails and must still be disposed by the caller.
  EXPECT_EQ(Manager().DownloadAssetFileAsync("res_version.bytes"), nullptr);
  EXPECT_TRUE(Logged("You should set download url first!!!"));

  URLSetting::SERVER_RESOURCE_URL = server_.Url("/AssetBundles/");
  ResourceWebRequester* r = Manager().DownloadAssetFileAsync("../../admin/secret");
  ASSERT_TRUE(Await(*r));
  EXPECT_TRUE(r->error()) << "a refused request is a failure, not an empty success";
  EXPECT_EQ(Manager().StartedRequestCount(), 0u) << "the manager let go of it when it failed to start";
  EXPECT_FALSE(r->bytes());
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(Logged("Refused asset path that would leave the bundle folder : ../../admin/secret"));
  r->Dispose();
}

// The updater's stand-in when no resource server is known is the relative location
// "AssetBundles/": its requests fail in the next frame and never read a file of that name
// in the current folder.
TEST_F(OperationsTest, ARelativeLocationNamesNoServerAndReadsNoFile) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  // A decoy: resolved against the current folder, the relative location would lead to exactly this
  // file, and its text would give the read away.
  dir_.Write("cwd/AssetBundles/res_version.bytes", "9.9.9");
  std::filesystem::current_path(dir_ / "cwd");
  // The current folder belongs to the whole process. Restoring it in a destructor covers the
  // ASSERT lines too, which return from the test early.
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{cwd};
  URLSetting::SERVER_RESOURCE_URL = "AssetBundles/";
  for (bool bundle : {false, true}) {
    ResourceWebRequester* r = Manager().DownloadAssetFileAsync("res_version.bytes", bundle);
    ASSERT_NE(r, nullptr);
    // It fails without a lookup (the error says so); the wait is not a measure of that,
    // as the first error's stack trace alone takes a loaded machine seconds.
    ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return r->IsDone(); }));
    ASSERT_TRUE(r->error());
    EXPECT_EQ(*r->error(), "not a URL: a relative location names no server");
    EXPECT_NE(r->text().value_or(""), "9.9.9");
    EXPECT_FALSE(r->assetBundle());
    r->Dispose();
  }
  EXPECT_TRUE(Logged("AssetBundles/res_version.bytes:not a URL: a relative location names no server"));
}

TEST_F(OperationsTest, AtMostFiveRequestsReachTheServerAtOnceOldestFirst) {
  // One gate is shared by the ten replies, so requests that have arrived keep their places until
  // it opens and the limit can be observed at rest.
  testsupport::Gate& answer = server_.NewGate();
  for (int i = 0; i < 10; ++i) server_.Route("/AssetBundles/f" + std::to_string(i), Reply{.body = "x", .gate = &answer});
  std::vector<ResourceWebRequester*> requests;
  for (int i = 0; i < 10; ++i) requests.push_back(Manager().DownloadAssetFileAsync("f" + std::to_string(i)));
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() >= 5; }));
  // The first five are held unanswered; meanwhile nothing else may start.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  // The condition looks at the clock alone, so frames go on running for 150 ms, in which a sixth
  // request would have time to arrive.
  testsupport::StepUntil(E(), [&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(server_.RequestCount(), 5u) << "the others wait for a free place";
  // Requests 0 to 4 have started and 5 to 9 have not, which shows that places are given in the
  // order asked.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(requests[size_t(i)]->isAssetBundleValid(), i < 5) << i;
  answer.Open();
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] {
    EXPECT_LE(Manager().StartedRequestCount(), 5u);
    return std::all_of(requests.begin(), requests.end(), [](auto* r) { return r->IsDone(); });
  }));
  std::vector<std::string> later;
  for (size_t i = 5; i < 10; ++i) later.push_back(server_.Requests()[i].path);
  // Requests in flight together may arrive in a different order, so the last five are sorted
  // first; single-digit names sort as their numbers do.
  std::sort(later.begin(), later.end());
  EXPECT_EQ(later, (std::vector<std::string>{"/AssetBundles/f5", "/AssetBundles/f6", "/AssetBundles/f7", "/AssetBundles/f8",
                                             "/AssetBundles/f9"}));
  for (auto* r : requests) r->Dispose();
}

TEST_F(OperationsTest, LoaderWithEverythingCachedHasNothingToWaitFor) {
  auto* first = Manager().LoadAssetBundleAsync("ui/common.assetbundle");  // resident: stays cached
  ASSERT_TRUE(Await(*first));
  first->Dispose();
  auto* loader = static_cast<AssetBundleAsyncLoader*>(Manager().LoadAssetBundleAsync("ui/common.assetbundle"));
  // Nothing to wait for still does not mean done: the loader finishes in the next frame's step,
  // not inside the call that made it.
  EXPECT_TRUE(loader->waitingList.empty());
  EXPECT_EQ(loader->waitingCount, 0);
  EXPECT_FALSE(loader->IsDone());
  EXPECT_EQ(loader->progress(), 0.0f);
  Step();
  EXPECT_TRUE(loader->IsDone());
  EXPECT_TRUE(loader->assetBundle);
  loader->Dispose();
}

TEST_F(OperationsTest, LoaderProgressStaysBelowOneUntilDone) {
  auto* loader = static_cast<AssetBundleAsyncLoader*>(Manager().LoadAssetBundleAsync("ui/prefabs/view.assetbundle"));
  // Three bundles: the view and its two dependencies, with nothing cached beforehand.
  EXPECT_EQ(loader->waitingCount, 3);
  float last = 0;
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] {
    if (!loader->IsDone()) {
      EXPECT_GE(loader->progress(), last);
      EXPECT_LE(loader->progress(), AssetBundleAsyncLoader::kMostProgressBeforeDone);
      last = loader->progress();
    }
    return loader->IsDone();
  }));
  EXPECT_EQ(loader->progress(), 1.0f);
  loader->Dispose();
}

TEST_F(OperationsTest, PooledObjectsKeepTheirSequenceAndComeBackFirstInFirstOut) {
  AssetAsyncLoader* a = AssetAsyncLoader::Get();
  AssetAsyncLoader* b = AssetAsyncLoader::Get();
  AssetAsyncLoader* c = AssetAsyncLoader::Get();
  const int32_t sa = a->Sequence, sb = b->Sequence, sc = c->Sequence;
  EXPECT_TRUE(sa != sb && sb != sc && sa != sc);
  a->Init("X", std::make_shared<engine::TextAsset>("X", "x"));
  // Given back in the order b, a, c and handed out in that order below; a stack would return c
  // first. Sequence belongs to the object and survives reuse.
  b->Dispose();
  a->Dispose();
  c->Dispose();
  EXPECT_FALSE(a->asset) << "disposing clears the asset";
  EXPECT_EQ(AssetAsyncLoader::Get(), b);
  EXPECT_EQ(AssetAsyncLoader::Get(), a);
  EXPECT_EQ(AssetAsyncLoader::Get(), c);
  EXPECT_EQ(a->Sequence, sa);
  EXPECT_EQ(b->Sequence, sb);
  for (auto* l : {b, a, c}) l->Dispose();
}

TEST_F(OperationsTest, SteadyLoadingMakesNoNewOperationObjects) {
  auto loadOnce = [&] {
    // Without this the second round would find the asset cached and make no requester or bundle
    // loader, so the counts would prove nothing.
    Manager().ClearAssetsCache();
    auto* loader = Manager().LoadAssetAsync("Configs/Text/Notice.txt");
    ASSERT_TRUE(Await(*loader));
    ASSERT_TRUE(loader->asset);
    loader->Dispose();
  };
  loadOnce();
  const size_t made[] = {ResourceWebRequester::CreatedCount(), AssetBundleAsyncLoader::CreatedCount(),
                         AssetAsyncLoader::CreatedCount()};
  for (int i = 0; i < 20; ++i) loadOnce();
  EXPECT_EQ(ResourceWebRequester::CreatedCount(), made[0]);
  EXPECT_EQ(AssetBundleAsyncLoader::CreatedCount(), made[1]);
  EXPECT_EQ(AssetAsyncLoader::CreatedCount(), made[2]);
}

}  // namespace
