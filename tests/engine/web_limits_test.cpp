// The limits every web request runs under, against real loopback servers that misbehave:
// a connection that never opens, a server that accepts and never answers or stops after
// its headers, a redirect to such a server, a body that never ends; and what passes: a
// slow but steady transfer, a body exactly at its cap, names with URL characters.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/storage/Settings.h"
#include "engine/web/WebLimits.h"
#include "engine/web/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/HostileHttpServer.h"
#include "support/LoopbackServer.h"
#include "support/StepUntil.h"

using engine::WebLimits;
using engine::WebRequest;
using testsupport::HostileConnection;
using testsupport::HostileHttpServer;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

using Clock = std::chrono::steady_clock;

class WebLimitsTest : public testsupport::EngineTest {
 protected:
  WebLimitsTest() {
    E().MutableSettings().Set("web.connect_timeout_seconds", 1);
    E().MutableSettings().Set("web.stall_bytes_per_second", 1024);
    E().MutableSettings().Set("web.stall_seconds", 1);
  }
  // Sends and steps until done (bounded); the wall-clock seconds it took.
  double Run(WebRequest& r, double bound = 15) {
    const auto start = Clock::now();
    EXPECT_TRUE(r.Send());
    EXPECT_TRUE(testsupport::StepUntil(E(), [&] { return r.IsDone(); }, bound)) << r.Url() << " still running";
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

TEST_F(WebLimitsTest, AConnectionThatNeverOpensOrATransferThatStallsFailsWithinItsLimits) {
  HostileHttpServer silent([](HostileConnection& c) { c.Hold(); });
  HostileHttpServer stallsAfterHeaders([](HostileConnection& c) { c.AnswerThenStall(std::string(4096, 'x'), 4096, 16); });
  HostileHttpServer redirects([&](HostileConnection& c) { c.Redirect(silent.Url("/elsewhere")); });
  testsupport::ConnectNeverCompletes closed;
  struct Case {
    const char* name;
    std::string url;
    const char* error;  // a part of the error text
  };
  const Case cases[] = {
      {"accepts and never answers", silent.Url("/res_version.bytes"), "too slow"},
      {"answers its headers, then nothing", stallsAfterHeaders.Url("/lua.assetbundle"), "too slow"},
      {"redirects to a server that never answers", redirects.Url("/lua.assetbundle"), "too slow"},
      // The transfer library says "Timeout was reached" or "Connection timeout after ...".
      {"the connection never opens", closed.Url("/res_version.bytes"), "imeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = WebRequest::Get(c.url);
    const double seconds = Run(*r);
    ASSERT_TRUE(r->IsDone());
    EXPECT_NE(r->Error().find(c.error), std::string::npos) << r->Error();
    // One second of the rule, and a little for the frames around it.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
  }
  EXPECT_EQ(silent.Paths().size(), 2u) << "the redirect was followed to the silent server";
}

// A phone on a poor network: pieces well apart, but more than the rule's bytes in each
// of its stretches, is never cut. The stretch is three seconds here, and each piece
// six times the rule's bytes, so that a loaded machine's pauses do not make a stall.
TEST_F(WebLimitsTest, ASlowButSteadyTransferIsNotAStall) {
  E().MutableSettings().Set("web.stall_seconds", 3);
  LoopbackServer server;
  std::string body(30 * 1024, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 31);
  server.Route("/slow", Reply{.body = body, .pieces = 10, .pieceDelaySeconds = 0.4});
  auto r = WebRequest::Get(server.Url("/slow"));
  const double seconds = Run(*r);
  EXPECT_FALSE(r->HasError()) << r->Error();
  EXPECT_EQ(r->Text(), body);
  EXPECT_GE(seconds, 3.5) << "the transfer did take more than one stall stretch";
}

TEST_F(WebLimitsTest, ABodyPastItsCapFailsWithAClearErrorAndNothingKept) {
  HostileHttpServer endless([](HostileConnection& c) { c.Endless(); });
  HostileHttpServer announcesTooMuch([](HostileConnection& c) {
    c.AnswerThenStall(std::string(64 * 1024, 'a'), 50 << 20, 64 * 1024);
  });
  LoopbackServer server;
  server.Route("/exact", Reply{.body = std::string(64 * 1024, 'e')});
  E().MutableSettings().Set("web.response_cap_mb", 2);

  struct Case {
    const char* name;
    std::function<std::unique_ptr<WebRequest>()> make;
    const char* error;  // empty: the request succeeds
    uint64_t most;      // the most bytes it may have taken
  };
  const std::filesystem::path target = dir_.Path() / "persistent" / "downloads" / "endless.bin";
  const Case cases[] = {
      {"an endless chunked body, under the request's cap",
       [&] {
         auto r = WebRequest::Get(endless.Url("/res_version.bytes"));
         r->SetMaxBytes(256 * 1024);
         return r;
       },
       "the response exceeds its size cap of 256 KB", 256 * 1024},
      {"an endless chunked body, under the settings' cap", [&] { return WebRequest::Get(endless.Url("/any")); },
       "the response exceeds its size cap of 2 MB", 2 << 20},
      {"an endless body into a download file",
       [&] {
         auto r = WebRequest::Get(endless.Url("/big.assetbundle"));
         r->SetDownloadFile(target);
         return r;
       },
       "the response exceeds its size cap of 2 MB", 2 << 20},
      {"a length announced past the cap",
       [&] {
         auto r = WebRequest::Get(announcesTooMuch.Url("/b.assetbundle"));
         r->SetMaxBytes(1024 * 1024);
         return r;
       },
       "the response announces 52428800 bytes, over its size cap of 1 MB", 0},
      {"a local device file that never ends",
       [&] {
         auto r = WebRequest::Get("file:///dev/zero");
         r->SetMaxBytes(1024 * 1024);
         return r;
       },
       "/dev/zero: outside the package and data folders", 0},
      {"a body exactly at its cap",
       [&] {
         auto r = WebRequest::Get(server.Url("/exact"));
         r->SetMaxBytes(64 * 1024);
         return r;
       },
       "", 64 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = c.make();
    const double seconds = Run(*r);
    EXPECT_EQ(r->Error(), c.error);
    EXPECT_LE(r->DownloadedBytes(), c.most);
    EXPECT_LE(r->Text().size(), c.most);
    EXPECT_LT(seconds, 5.0);
  }
  EXPECT_FALSE(std::filesystem::exists(target)) << "a failed download leaves no file";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(target.parent_path(), ec)) ADD_FAILURE() << "left behind: " << e.path();
}

// Names with characters that mean something in a URL reach the server as the names they
// are once escaped.
TEST_F(WebLimitsTest, EscapedNamesReachTheServerAsThemselves) {
  LoopbackServer server;
  const std::string names[] = {"ui/c#.assetbundle", "ui/a b.assetbundle", "ui/100%.assetbundle", "ui/what?.assetbundle",
                               "ui/sharp#/nested%20.assetbundle", "ui/\xc3\xa9t\xc3\xa9.assetbundle"};
  for (const std::string& name : names) server.Route("/AssetBundles/" + name, Reply{.body = name});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto r = WebRequest::Get(server.Url("/AssetBundles/") + WebRequest::EscapePath(name));
    Run(*r);
    EXPECT_FALSE(r->HasError()) << r->Url() << ": " << r->Error();
    EXPECT_EQ(r->Text(), name);
  }
}

TEST(WebLimitsSettings, ValuesThatAreNotPositiveAreRefusedByName) {
  const WebLimits defaults = WebLimits::FromSettings(engine::Settings::FromJson(nlohmann::json::object(), "ironvale.json"));
  EXPECT_EQ(defaults.connectTimeoutSeconds, 10);
  EXPECT_EQ(defaults.stallBytesPerSecond, 1024);
  EXPECT_EQ(defaults.stallSeconds, 15);

  const std::pair<const char*, nlohmann::json> bad[] = {
      {"connect_timeout_seconds", 0}, {"connect_timeout_seconds", -1}, {"stall_bytes_per_second", 0},
      {"stall_seconds", 1.5},         {"response_cap_mb", -4},         {"text_cap_kb", "64"},
      {"bundle_cap_margin_kb", 0},
  };
  for (const auto& [key, value] : bad) {
    SCOPED_TRACE(key);
    nlohmann::json doc = {{"web", {{key, value}}}};
    try {
      WebLimits::FromSettings(engine::Settings::FromJson(doc, "ironvale.json"));
      ADD_FAILURE() << "accepted " << value.dump();
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("web.") + key), std::string::npos) << e.what();
    }
  }
}

// A bundle's cap: its listed size and the margin, the cap of any response when the list
// has no size for it, never above that cap.
TEST(WebLimitsSettings, ABundlesCapFollowsItsListedSize) {
  WebLimits l;
  l.responseCapBytes = 8 << 20;
  l.bundleCapMarginBytes = 64 << 10;
  EXPECT_EQ(l.BundleCap(1), (1u + 64u) << 10);
  EXPECT_EQ(l.BundleCap(1024), (1024u + 64u) << 10);
  EXPECT_EQ(l.BundleCap(0), 8u << 20);
  EXPECT_EQ(l.BundleCap(-3), 8u << 20);
  EXPECT_EQ(l.BundleCap(2'000'000'000), 8u << 20);
}

}  // namespace
