/*
 * Runs the shared loader against a loopback server and counts the requests that reach it, which
 * tells a fetch from an answer out of memory or disk. The loader outlives each test, so the
 * fixture clears its caches and disk path before and after. The load helper turns the run loop
 * until the completion has come.
 */
#include "platform/ui/WebImageLoader.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/TestHome.h"

namespace web_image_loader_test {

using pf::testing::LoopbackReply;
using pf::testing::LoopbackServer;
using pf::testing::RecordedRequest;

class WebImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::WebImageLoader::shared().reset();
    // An empty function switches the disk cache off; reset leaves the path function alone.
    pf::WebImageLoader::shared().setDiskCachePath({});
    png = pf::Image::filled(pf::Color::red(), {4, 3})->pngData();
    server.on("/p.png", [this](const RecordedRequest&) {
      ++hits;
      return LoopbackReply::text(png, "image/png");
    });
    server.on("/missing.png", [this](const RecordedRequest&) {
      ++hits;
      // The body is a good picture, so only the status can make the loader refuse it.
      return LoopbackReply::withStatus(404, png, "image/png");
    });
    server.on("/text.png", [](const RecordedRequest&) { return LoopbackReply::text("not a picture"); });
  }
  void TearDown() override {
    pf::WebImageLoader::shared().reset();
    // The disk test's path function refers to a local of that test, so it must not stay in the
    // shared loader.
    pf::WebImageLoader::shared().setDiskCachePath({});
  }

  std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server.port()) + path; }

  // Loads and waits for the completion; what it got.
  pf::ImagePtr load(const std::string& address) {
    bool done = false;
    pf::ImagePtr got;
    pf::WebImageLoader::shared().load(address, [&](const pf::ImagePtr& image) {
      got = image;
      done = true;
    });
    EXPECT_FALSE(done) << "completions come on the run loop, not inside the call";
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return done; }, 10));
    return got;
  }

  std::string png;
  // Counts /p.png and /missing.png; /text.png is not counted.
  std::atomic<int> hits{0};
  // Declared last and so destroyed first, while the members its handlers use are still alive.
  LoopbackServer server;
};

TEST_F(WebImageLoaderTest, FetchesOnceThenAnswersFromMemory) {
  auto view = std::make_shared<pf::ImageView>();
  auto other = std::make_shared<pf::ImageView>();
  pf::WebImageLoader::shared().setImageWithURL(view, url("/p.png"));
  // The run loop has not turned since the first ask, so this one joins its fetch.
  pf::WebImageLoader::shared().setImageWithURL(other, url("/p.png"));
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return view->image() && other->image(); }, 10));
  EXPECT_EQ(view->image()->pixelWidth(), 4);
  // The very same picture object, not a second decoding.
  EXPECT_EQ(load(url("/p.png")), view->image());
  EXPECT_EQ(hits.load(), 1);
}

TEST_F(WebImageLoaderTest, OnlyTwoHundredsThatDecodeAreShownOrKept) {
  EXPECT_FALSE(load(url("/missing.png")));
  EXPECT_FALSE(load(url("/text.png")));
  EXPECT_FALSE(load("http://127.0.0.1:1/nothing.png"));
  EXPECT_FALSE(pf::WebImageLoader::shared().cachedImage(url("/missing.png")));
  // A failure is not remembered: the next ask goes to the server again.
  EXPECT_FALSE(load(url("/missing.png")));
  // Two asks for /missing.png make 2.
  EXPECT_EQ(hits.load(), 2);
  // A view given another address meanwhile keeps the newer one.
  auto view = std::make_shared<pf::ImageView>();
  pf::WebImageLoader::shared().setImageWithURL(view, url("/p.png"));
  pf::WebImageLoader::shared().setImageWithURL(view, url("/text.png"));
  pf::RunLoop::main().runUntil([&] { return pf::WebImageLoader::shared().cachedImage(url("/p.png")) != nullptr; }, 10);
  pf::RunLoop::main().runOnce();
  // The first picture arrived but was no longer wanted, and the second address gives none, so the
  // view stays empty.
  EXPECT_FALSE(view->image());
}

TEST_F(WebImageLoaderTest, KeepsPicturesInTheDiskCacheItIsGiven) {
  const std::string folder = pf::testing::makeTempHome();
  // One file serves for every address, since this test loads only one.
  pf::WebImageLoader::shared().setDiskCachePath([&](const std::string&) { return folder + "/picture"; });
  ASSERT_TRUE(load(url("/p.png")));
  EXPECT_EQ(pf::files::read(folder + "/picture"), png);
  // A fresh memory: the picture comes from the disk, not the server.
  pf::WebImageLoader::shared().reset();
  ASSERT_TRUE(load(url("/p.png")));
  EXPECT_EQ(hits.load(), 1);
  // A corrupt file is fetched again and replaced.
  pf::files::atomicWrite(folder + "/picture", "junk");
  pf::WebImageLoader::shared().reset();
  ASSERT_TRUE(load(url("/p.png")));
  // One fetch at the start, none for the disk hit, and one after the junk failed to decode: 2.
  EXPECT_EQ(hits.load(), 2);
  EXPECT_EQ(pf::files::read(folder + "/picture"), png);
}

}  // namespace web_image_loader_test
