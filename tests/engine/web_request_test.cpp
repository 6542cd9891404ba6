#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/GameObject.h"
#include "engine/storage/AtomicFile.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestSystem.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/StepUntil.h"

using engine::WebRequest;
using engine::WebRequestSystem;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

class WebRequestTest : public testsupport::EngineTest {
 protected:
  // Sends and steps frames until the request is done.
  void Run(WebRequest& r, double seconds = 10) {
    ASSERT_TRUE(r.Send());
    ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return r.IsDone(); }, seconds)) << r.Url();
  }
  WebRequestSystem& Web() { return E().System<WebRequestSystem>(); }

  LoopbackServer server_;
};

TEST_F(WebRequestTest, GetDeliversTextAndBytesInALaterFrameWithOneCallback) {
  const std::string binary("\x00\x01\xff\xfe zero\x00", 10);
  server_.Route("/text", Reply{.body = "hello, tank"});
  server_.Route("/bytes", Reply{.body = binary, .contentType = "application/octet-stream"});

  auto text = WebRequest::Get(server_.Url("/text"));
  int calls = 0;
  text->SetCompleted([&](WebRequest& r) {
    ++calls;
    EXPECT_TRUE(r.IsDone());
    EXPECT_EQ(r.Text(), "hello, tank");
  });
  ASSERT_TRUE(text->Send());
  EXPECT_FALSE(text->IsDone());
  EXPECT_EQ(calls, 0) << "completion never runs inside Send";
  EXPECT_FALSE(text->Send()) << "a request is sent once";
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return text->IsDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text->ResponseCode(), 200);
  EXPECT_FALSE(text->HasError()) << text->Error();
  EXPECT_EQ(text->DownloadProgress(), 1.0f);
  Step(3);
  EXPECT_EQ(calls, 1);

  auto bytes = WebRequest::GetAssetBundle(server_.Url("/bytes"));
  Run(*bytes);
  EXPECT_EQ(bytes->Kind(), engine::WebRequestKind::AssetBundle);
  ASSERT_EQ(bytes->Bytes().size(), binary.size());
  EXPECT_TRUE(std::equal(binary.begin(), binary.end(), bytes->Bytes().begin(),
                         [](char a, uint8_t b) { return uint8_t(a) == b; }));
  EXPECT_EQ(bytes->TakeData(), binary);
  EXPECT_TRUE(bytes->Text().empty());

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/text");
  EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(WebRequestTest, PostSendsBodyAndHeadersAsGiven) {
  server_.Route("/cmd", Reply{.body = "ok"});
  auto r = WebRequest::Post(server_.Url("/cmd"), "b=2&a=1");
  ASSERT_TRUE(r->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded"));
  ASSERT_TRUE(r->SetRequestHeader("X-Client", "first"));
  ASSERT_TRUE(r->SetRequestHeader("x-client", "second")) << "same name in other case replaces";
  // Header lines cannot be forged through a name or a value.
  EXPECT_FALSE(r->SetRequestHeader("X-Evil", "v\r\nX-Injected: 1"));
  EXPECT_FALSE(r->SetRequestHeader("X-Evil: 1\r\nX", "v"));
  EXPECT_FALSE(r->SetRequestHeader("", "v"));
  Run(*r);
  EXPECT_EQ(r->Text(), "ok");

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& got = requests[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, "b=2&a=1");
  EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(got.Header("X-Client"), "second");
  EXPECT_EQ(got.Header("Content-Length"), "7");
  EXPECT_FALSE(got.Chunked());
  EXPECT_FALSE(got.HasHeader("X-Injected"));
  EXPECT_FALSE(got.HasHeader("X-Evil"));
  EXPECT_FALSE(got.HasHeader("Expect"));
}

TEST_F(WebRequestTest, PostWithoutContentTypeSendsNone) {
  server_.Route("/raw", Reply{});
  auto r = WebRequest::Post(server_.Url("/raw"), "lines | \n");
  Run(*r);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("Content-Type"));
  EXPECT_EQ(requests[0].body, "lines | \n");
}

TEST_F(WebRequestTest, ChunkedTransferEncodingOnTheWire) {
  // body: what the request sends with chunked transfer encoding
  const std::vector<std::string> bodies = {"", "cmd=login&sig=00ff", std::string(200 * 1024, 'x')};
  server_.Route("/chunked", Reply{.body = "ok"});
  for (const std::string& body : bodies) {
    server_.ClearRequests();
    auto r = WebRequest::Post(server_.Url("/chunked"), body);
    r->SetChunkedTransfer(true);
    r->SetRequestHeader("Content-Type", "text/plain");
    Run(*r);
    EXPECT_FALSE(r->HasError()) << r->Error();
    auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Chunked()) << "body size " << body.size();
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/plain");
    EXPECT_EQ(requests[0].body, body);
  }
}

TEST_F(WebRequestTest, StatusOf400AndAboveIsAnErrorWithStatusAndBodyKept) {
  // status: the server's answer; error: whether the request reports one
  struct Row {
    int status;
    bool error;
  };
  const Row rows[] = {{200, false}, {204, false}, {399, false}, {400, true}, {404, true}, {500, true}, {503, true}};
  for (const Row& row : rows) {
    server_.Route("/status", Reply{.status = row.status, .body = row.status == 204 ? "" : "server says"});
    auto r = WebRequest::Get(server_.Url("/status"));
    Run(*r);
    EXPECT_EQ(r->ResponseCode(), row.status);
    EXPECT_EQ(r->HasError(), row.error) << row.status << ": " << r->Error();
    if (row.error) {
      EXPECT_NE(r->Error().find(std::to_string(row.status)), std::string::npos) << r->Error();
    }
    if (row.status != 204) {
      EXPECT_EQ(r->Text(), "server says") << row.status;
    }
  }
}

TEST_F(WebRequestTest, TransportFailuresCompleteWithAnErrorText) {
  LoopbackServer closed;
  const std::string refused = closed.Url("/x");
  closed.Stop();
  server_.Route("/cut", Reply{.body = std::string(10000, 'c'), .cutAfter = 3000});
  // url: where the request goes, whatever fails on the way
  // A location without a scheme is no guess at a host or a file: "AssetBundles/x" would
  // otherwise be looked up as the host "AssetBundles".
  const std::string urls[] = {refused, "ftp://127.0.0.1/file", "http://[::1:bad/", server_.Url("/cut"),
                              "AssetBundles/res_version.bytes", "127.0.0.1:8000/x", "://x"};
  for (const std::string& url : urls) {
    auto r = WebRequest::Get(url);
    int calls = 0;
    r->SetCompleted([&](WebRequest&) { ++calls; });
    Run(*r);
    EXPECT_TRUE(r->HasError()) << url;
    EXPECT_EQ(calls, 1) << url;
  }
}

TEST_F(WebRequestTest, TimeOutInSecondsAndZeroMeansNone) {
  testsupport::Gate& late = server_.NewGate();
  server_.Route("/slow", Reply{.body = "late", .gate = &late});
  auto limited = WebRequest::Get(server_.Url("/slow"));
  limited->SetTimeout(1);
  auto unlimited = WebRequest::Get(server_.Url("/slow"));
  unlimited->SetTimeout(0);
  ASSERT_TRUE(limited->Send());
  ASSERT_TRUE(unlimited->Send());
  // The answer comes only after the limited request gave up.
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return limited->IsDone(); }));
  EXPECT_FALSE(unlimited->IsDone());
  late.Open();
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return unlimited->IsDone(); }));
  EXPECT_NE(limited->Error().find("timed out"), std::string::npos) << limited->Error();
  EXPECT_FALSE(unlimited->HasError()) << unlimited->Error();
  EXPECT_EQ(unlimited->Text(), "late");
}

TEST_F(WebRequestTest, AbortSilencesTheCallbackAndLeavesTheSystem) {
  server_.Route("/slow", Reply{.body = "never", .gate = &server_.NewGate()});
  auto r = WebRequest::Get(server_.Url("/slow"));
  int calls = 0;
  r->SetCompleted([&](WebRequest&) { ++calls; });
  ASSERT_TRUE(r->Send());
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return server_.RequestCount() == 1; }));
  EXPECT_EQ(Web().InFlight(), 1u);
  r->Abort();
  EXPECT_TRUE(r->IsDone());
  EXPECT_TRUE(r->IsAborted());
  EXPECT_EQ(r->Error(), "Request aborted");
  EXPECT_EQ(Web().InFlight(), 0u);
  Step(10);
  EXPECT_EQ(calls, 0);
  r->Abort();  // twice is harmless

  auto unsent = WebRequest::Get(server_.Url("/slow"));
  unsent->Abort();
  EXPECT_TRUE(unsent->IsDone());
  EXPECT_FALSE(unsent->Send());
}

TEST_F(WebRequestTest, DestroyingARequestInFlightDropsItQuietly) {
  server_.Route("/slow", Reply{.body = "never", .gate = &server_.NewGate()});
  int calls = 0;
  {
    auto r = WebRequest::Get(server_.Url("/slow"));
    r->SetCompleted([&](WebRequest&) { ++calls; });
    ASSERT_TRUE(r->Send());
    Step(2);
  }
  EXPECT_EQ(Web().InFlight(), 0u);
  Step(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestTest, CallbackMayDestroyItsRequestAndOthersAndStartNewOnes) {
  server_.Route("/a", Reply{.body = "a"});
  server_.Route("/slow", Reply{.body = "b", .gate = &server_.NewGate()});
  auto first = WebRequest::Get(server_.Url("/a"));
  auto other = WebRequest::Get(server_.Url("/slow"));
  std::unique_ptr<WebRequest> next;
  first->SetCompleted([&](WebRequest& r) {
    EXPECT_EQ(r.Text(), "a");
    other.reset();
    next = WebRequest::Get(server_.Url("/a"));
    next->Send();
    first.reset();
  });
  ASSERT_TRUE(first->Send());
  ASSERT_TRUE(other->Send());
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return next && next->IsDone(); }));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(next->Text(), "a");
  EXPECT_EQ(Web().InFlight(), 0u);
}

TEST_F(WebRequestTest, ProgressRisesWithTheBodyAndEndsAtOne) {
  const size_t size = 64 * 1024;
  server_.Route("/big", Reply{.body = std::string(size, 'p'), .pieces = 8, .pieceDelaySeconds = 0.05});
  auto r = WebRequest::Get(server_.Url("/big"));
  EXPECT_EQ(r->DownloadProgress(), 0.0f);
  ASSERT_TRUE(r->Send());
  float last = 0;
  bool sawPartial = false;
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] {
    float p = r->DownloadProgress();
    EXPECT_GE(p, last);
    last = p;
    if (!r->IsDone() && p > 0 && p < 1) sawPartial = true;
    return r->IsDone();
  }));
  EXPECT_TRUE(sawPartial);
  EXPECT_EQ(r->DownloadProgress(), 1.0f);
  EXPECT_EQ(r->DownloadedBytes(), size);
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
  auto path = dir_.Write("persistent/Asset Bundles/#1 ui.assetbundle", "bundle bytes");
  const std::string url = WebRequest::FileUrl(path);
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_EQ(url.find(' '), std::string::npos) << url;

  auto r = WebRequest::GetAssetBundle(url);
  ASSERT_NO_FATAL_FAILURE(Run(*r));
  EXPECT_FALSE(r->HasError()) << r->Error();
  EXPECT_EQ(r->Text(), "bundle bytes");
  EXPECT_EQ(r->ResponseCode(), 0);
  EXPECT_EQ(r->DownloadProgress(), 1.0f);

  auto missing = WebRequest::Get(WebRequest::FileUrl(dir_ / "persistent/none.bytes"));
  Run(*missing);
  EXPECT_TRUE(missing->HasError());
}

// Local files are the package's and the data folder's, whoever makes the request (scripts
// make them too): others fail like a missing file, and nothing is written elsewhere.
TEST_F(WebRequestTest, LocalFilesOnlyInsideThePackageAndDataFolders) {
  dir_.Write("outside.txt", "secret");
  dir_.Write("package/AssetBundles/a.bytes", "package file");
  std::filesystem::create_directories(dir_ / "persistent");
  std::filesystem::create_directory_symlink(dir_.Path(), dir_ / "persistent/link");
  // columns: the URL, what it reads ("" when refused)
  struct Row {
    std::string url;
    std::string read;
  };
  const Row rows[] = {
      {WebRequest::FileUrl(dir_ / "package/AssetBundles/a.bytes"), "package file"},
      {"file://localhost" + (dir_ / "package/AssetBundles/a.bytes").string(), "package file"},
      {WebRequest::FileUrl(dir_ / "outside.txt"), ""},
      {WebRequest::FileUrl(dir_ / "persistent/link/outside.txt"), ""},  // a link leading out
      {WebRequest::FileUrl(dir_ / "package/../outside.txt"), ""},
      {"FILE:///etc/passwd", ""},
      {"file:///dev/zero", ""},
  };
  for (const Row& row : rows) {
    auto r = WebRequest::Get(row.url);
    Run(*r);
    if (row.read.empty()) {
      EXPECT_NE(r->Error().find("outside the package and data folders"), std::string::npos) << row.url << ": " << r->Error();
      EXPECT_TRUE(r->Text().empty()) << row.url;
    } else {
      EXPECT_EQ(r->Text(), row.read) << row.url << ": " << r->Error();
    }
  }
  server_.Route("/file", Reply{.body = "downloaded"});
  for (const std::filesystem::path& target : {dir_ / "package/AssetBundles/b.bytes", dir_ / "elsewhere/b.bytes"}) {
    auto r = WebRequest::Get(server_.Url("/file"));
    r->SetDownloadFile(target);
    Run(*r);
    EXPECT_NE(r->Error().find("lies outside the data folder"), std::string::npos) << target << ": " << r->Error();
    EXPECT_FALSE(std::filesystem::exists(target)) << target;
  }
  EXPECT_EQ(server_.RequestCount(), 0u) << "refused before anything was asked";
}

TEST_F(WebRequestTest, DownloadFileAppearsWholeOrNotAtAll) {
  const std::string body(100 * 1024, 'd');
  server_.Route("/bundle", Reply{.body = body, .pieces = 4});
  server_.Route("/cut", Reply{.body = body, .cutAfter = 50 * 1024});
  server_.Route("/gone", Reply{.status = 404, .body = "no such bundle"});
  const auto folder = dir_ / "persistent/AssetBundles/ui";
  // path: what is downloaded; written: whether the target file exists afterwards
  struct Row {
    std::string path;
    bool written;
  };
  const Row rows[] = {{"/bundle", true}, {"/cut", false}, {"/gone", false}};
  for (const Row& row : rows) {
    auto target = folder / ("target" + row.path.substr(1));
    auto r = WebRequest::GetAssetBundle(server_.Url(row.path));
    r->SetDownloadFile(target);
    Run(*r);
    EXPECT_EQ(r->HasError(), !row.written) << row.path << ": " << r->Error();
    EXPECT_EQ(std::filesystem::exists(target), row.written) << row.path;
    EXPECT_TRUE(r->Text().empty()) << "the body went to the file, not memory";
    if (row.written) {
      std::ifstream in(target, std::ios::binary);
      std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(got, body);
    }
  }
  // No temporary file is left behind.
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    EXPECT_EQ(entry.path().extension(), "") << entry.path();
  }
  EXPECT_EQ(files, 1u);

  // A file:// source downloads the same way.
  auto source = dir_.Write("package/AssetBundles/lua.assetbundle", "lua bundle");
  auto copy = WebRequest::Get(WebRequest::FileUrl(source));
  copy->SetDownloadFile(folder / "lua.assetbundle");
  Run(*copy);
  EXPECT_FALSE(copy->HasError()) << copy->Error();
  EXPECT_EQ(dir_.Read("persistent/AssetBundles/ui/lua.assetbundle"), "lua bundle");
}

TEST_F(WebRequestTest, ADownloadAbortedWhileItsFileIsFlushedLeavesTheOldFile) {
  // The whole body has arrived and waits beside the target, on its way to the disk, when
  // the request is aborted: the target keeps its old bytes and nothing else is left.
  const std::string body(100 * 1024, 'n');
  server_.Route("/bundle", Reply{.body = body});
  const auto folder = dir_ / "persistent/AssetBundles";
  const auto target = dir_.Write("persistent/AssetBundles/ui.assetbundle", "old bundle");
  auto arrived = [&] {
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      if (engine::IsUnfinishedWrite(e.path()) && e.file_size() == body.size()) return true;
    }
    return false;
  };
  auto r = WebRequest::GetAssetBundle(server_.Url("/bundle"));
  r->SetDownloadFile(target);
  int calls = 0;
  r->SetCompleted([&](WebRequest&) { ++calls; });
  ASSERT_TRUE(r->Send());
  ASSERT_TRUE(testsupport::StepUntil(E(), arrived));
  EXPECT_FALSE(r->IsDone()) << "a download completes once its file is in place";
  r->Abort();
  EXPECT_EQ(Web().InFlight(), 0u);
  Step(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(dir_.Read("persistent/AssetBundles/ui.assetbundle") == "old bundle") << "the aborted download replaced it";
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u) << "the temporary file goes with the aborted request";
}

TEST_F(WebRequestTest, ManyConcurrentRequestsEachGetTheirOwnAnswer) {
  server_.Route("/echo", [](const testsupport::RecordedRequest& req) { return Reply{.body = "n" + req.query}; });
  constexpr int kCount = 150;
  std::vector<std::unique_ptr<WebRequest>> requests;
  int completed = 0;
  for (int i = 0; i < kCount; ++i) {
    auto r = i % 2 ? WebRequest::Get(server_.Url("/echo?" + std::to_string(i)))
                   : WebRequest::Post(server_.Url("/echo?" + std::to_string(i)), std::to_string(i));
    r->SetCompleted([&](WebRequest&) { ++completed; });
    ASSERT_TRUE(r->Send());
    requests.push_back(std::move(r));
  }
  EXPECT_EQ(Web().InFlight(), size_t(kCount));
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return completed == kCount; }, 30));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_FALSE(requests[size_t(i)]->HasError()) << i << ": " << requests[size_t(i)]->Error();
    EXPECT_EQ(requests[size_t(i)]->Text(), "n" + std::to_string(i));
  }
  EXPECT_EQ(server_.RequestCount(), size_t(kCount));
  EXPECT_EQ(Web().InFlight(), 0u);
}

struct Fetcher : engine::Component {
  WebRequest* request = nullptr;
  int64_t resumedFrame = -1;
  engine::Sequence Fetch() {
    co_await *request;
    resumedFrame = engine::Engine::Current().Clock().frameCount;
  }
};

TEST_F(WebRequestTest, SequencesWaitOnARequest) {
  server_.Route("/text", Reply{.body = "t"});
  auto r = WebRequest::Get(server_.Url("/text"));
  auto& fetcher = engine::GameObject::Create("fetcher").AddComponent<Fetcher>();
  fetcher.request = r.get();
  ASSERT_TRUE(r->Send());
  fetcher.StartCoroutine(fetcher.Fetch());
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return r->IsDone(); }));
  int64_t doneFrame = E().Clock().frameCount;
  // Completion happens at frame start, sequences resume after Update of the same frame.
  EXPECT_EQ(fetcher.resumedFrame, doneFrame);
}

TEST_F(WebRequestTest, EngineShutdownEndsRequestsInFlightWithoutCallbacks) {
  server_.Route("/slow", Reply{.body = "never", .gate = &server_.NewGate()});
  auto r = WebRequest::Get(server_.Url("/slow"));
  int calls = 0;
  r->SetCompleted([&](WebRequest&) { ++calls; });
  ASSERT_TRUE(r->Send());
  Step(2);
  engine_.reset();
  EXPECT_TRUE(r->IsDone());
  EXPECT_TRUE(r->HasError());
  EXPECT_EQ(calls, 0);
  r.reset();  // after the engine: nothing left to touch
  Restart();
}

}  // namespace
