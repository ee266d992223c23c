/*
 * Runs the picture store against a loopback HTTP server that offers a real PNG, a status 500 page
 * and an HTML page that arrives as a success. The asynchronous tests start requests, let settle()
 * turn the main run loop until none is pending, and then check what the delegate heard. The
 * server's request count tells a cached answer from a download, since the picture looks the same
 * either way.
 */
#include "store/RemoteImageStore.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LoopbackServer.h"
#include "store/ImageStore.h"
#include "store/VXImageView.h"

namespace remote_image_store_test {

// Notes each call in order with its outcome and key, so comparing the whole vector also proves
// that the delegate was told exactly once.
struct Waiter : RemoteImgDelegate {
  std::vector<std::string> heard;
  pf::ImagePtr image;
  void loadSuccessWithImg(const pf::ImagePtr& img, const std::string& key) override {
    image = img;
    heard.push_back("ok " + key);
  }
  void loadFailWithErr(const std::string&, const std::string& key) override { heard.push_back("fail " + key); }
};

// The picture is 4 by 3, so the pixels the tests read, up to (2, 2), lie inside it.
std::string pngOf(pf::Color color) { return pf::Image::filled(color, {4, 3})->pngData(); }

class RemoteImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts with empty memory and no registered delegates; share() below then connects the new
    // store to ImageHelper.
    RemoteImageStore::reset();
    server.on("/pic.png", pf::testing::LoopbackReply::text(pngOf(pf::Color::red()), "image/png"));
    server.on("/error.png", pf::testing::LoopbackReply::withStatus(500, "<html>error</html>", "text/html"));
    server.on("/page.png", pf::testing::LoopbackReply::text("<html>not a picture</html>", "text/html"));
    store = RemoteImageStore::share();
  }
  void TearDown() override { RemoteImageStore::reset(); }
  void settle() {
    // The limit turns a lost reply into a failure instead of a hang. A failed ASSERT leaves only
    // settle(), and the test body goes on.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return store->pendingRequests() == 0; }, 10));
  }
  pf::testing::LoopbackServer server;
  std::shared_ptr<RemoteImageStore> store;
};

TEST_F(RemoteImages, MemoryThenTableAnswerWithoutARequest) {
  auto waiter = std::make_shared<Waiter>();
  const std::string url = server.url("/pic.png");
  EXPECT_EQ(store->getImageFromUrl(url, waiter), nullptr);
  settle();
  // Must hold before the next line, which dereferences the picture the delegate was given.
  ASSERT_EQ(waiter->heard, (std::vector<std::string>{"ok " + url}));
  EXPECT_EQ(waiter->image->pixelAt(1, 1), pf::Color::red());
  EXPECT_EQ(server.requestCount(), 1u);

  EXPECT_EQ(store->getImageFromUrl(url, waiter), waiter->image) << "from memory";
  // Empties memory only, so the next lookup has to be answered by the table.
  store->clearCache();
  auto fromTable = store->getImageFromUrl(url, waiter);
  ASSERT_TRUE(fromTable);
  EXPECT_EQ(fromTable->pixelAt(1, 1), pf::Color::red());
  EXPECT_EQ(store->imgCache().count(url), 1u) << "put back into memory";
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(waiter->heard.size(), 1u);
}

TEST_F(RemoteImages, TwoCallsMakeTwoRequestsAndTellOnlyTheSecondDelegate) {
  auto first = std::make_shared<Waiter>(), second = std::make_shared<Waiter>();
  const std::string url = server.url("/pic.png");
  store->getImageFromUrl(url, first);
  // Replies need the run loop, so both calls miss the caches and both send. This one replaces the
  // first delegate; the first reply uses up the entry and the second finds nobody to tell.
  store->getImageFromUrl(url, second);
  settle();
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_TRUE(first->heard.empty());
  EXPECT_EQ(second->heard, (std::vector<std::string>{"ok " + url}));
  EXPECT_EQ(ObjectStore::shared().count<ImageStore>(), 1) << "one record per URL";
}

TEST_F(RemoteImages, UrlsAreMatchedAsValuesNeverAsSql) {
  auto waiter = std::make_shared<Waiter>();
  const std::string quote = server.url("/pic.png?who=o'brien");
  store->getImageFromUrl(quote, waiter);
  settle();
  ASSERT_EQ(waiter->heard, (std::vector<std::string>{"ok " + quote}));
  store->clearCache();
  EXPECT_TRUE(store->getImageFromUrl(quote, waiter)) << "an apostrophe URL is found in the table";
  // A URL that would widen the match if it were written into the SQL.
  const std::string sly = server.url("/pic.png?x='OR'1'='1");
  // Null proves that the quotes matched no row, although the table already holds the picture of
  // the other URL.
  EXPECT_EQ(store->getImageFromUrl(sly, waiter), nullptr);
  settle();
  // One request for each URL; the lookup after clearCache() added none.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(RemoteImages, ErrorPagesAndNonPicturesAreFailuresToldOnce) {
  // A status outside 2xx, a 2xx reply that does not decode, and a path the server was given no
  // reply for.
  for (const char* path : {"/error.png", "/page.png", "/missing.png"}) {
    auto waiter = std::make_shared<Waiter>();
    const std::string url = server.url(path);
    store->getImageFromUrl(url, waiter);
    settle();
    EXPECT_EQ(waiter->heard, (std::vector<std::string>{"fail " + url})) << path;
    EXPECT_EQ(ImageStore::findByUrl(url), nullptr) << "nothing stored for " << path;
    EXPECT_EQ(store->imgCache().count(url), 0u);
  }
  // A refused connection fails the same way.
  auto waiter = std::make_shared<Waiter>();
  // There is no HTTP reply here, so the failure comes through the result's error rather than
  // through a status.
  store->getImageFromUrl("http://127.0.0.1:1/x.png", waiter);
  settle();
  EXPECT_EQ(waiter->heard, (std::vector<std::string>{"fail http://127.0.0.1:1/x.png"}));
}

TEST_F(RemoteImages, ImageHelperLoadsWhileWaitingAndKeepsBothLevels) {
  const std::string url = server.url("/pic.png?who=o'brien");
  // This path waits for the download itself, so the picture is there on return and settle() is not
  // needed.
  auto image = ImageHelper::remoteImageWithUrl(url);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(0, 0), pf::Color::red());
  EXPECT_TRUE(ImageStore::findByUrl(url));
  store->clearCache();
  EXPECT_TRUE(ImageHelper::remoteImageWithUrl(url));
  // Checked before the error URL below, which makes a request of its own.
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(ImageHelper::remoteImageWithUrl(server.url("/error.png")), nullptr);
  // The fixture still holds the old store, so the null below comes from the cleared picture
  // source, not from a destroyed store.
  RemoteImageStore::reset();
  EXPECT_EQ(ImageHelper::remoteImageWithUrl(url), nullptr) << "no store, no picture";
}

TEST_F(RemoteImages, ImageViewShowsThePictureWhenItArrives) {
  auto view = std::make_shared<VXImageView>(pf::Rect{0, 0, 40, 30});
  // Returns before the store is asked, so no request is started.
  view->loadUrl(std::nullopt);
  view->loadUrl(server.url("/error.png"));
  settle();
  // The failure was only logged, so the view still has no picture.
  EXPECT_EQ(view->image(), nullptr);
  view->loadUrl(server.url("/pic.png"));
  settle();
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelAt(2, 2), pf::Color::red());
}

}  // namespace remote_image_store_test
