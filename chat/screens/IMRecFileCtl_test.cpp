/*
 * Drives the file panel, the image panel and the detail viewer against local servers, with real
 * records and real files. A test stores a record pointing at a server, builds a panel from the
 * matching token, and runs the main run loop until the panel's state shows that the transfer has
 * ended. It then compares the panel's texts, the record's flag and the contents of the owner's
 * folder, where leftovers of an unfinished download would show up.
 */
#include "chat/screens/IMRecFileCtl.h"

#include <gtest/gtest.h>

#include <fstream>

#include "chat/screens/IMRecImgCtl.h"
#include "chat/screens/ImgDetailViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/GeneratedBodyServer.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/ToastQueue.h"
#include "platform/ui/Window.h"
#include "store/ObjectStore.h"

namespace {

using pf::testing::LoopbackReply;

// A tiny PNG for the image downloads.
std::string pngBytes() { return pf::Image::filled(pf::Color::red(), {8, 8})->pngData(); }

// Stores a record for owner "1", so its file belongs in the documents subfolder "1" that the tests
// look into. The size is only a stored text: 2048 appears as "2.00KB" whatever the server sends.
// Tokens are made from pk() after the save.
std::shared_ptr<FileRecBean> record(const std::string& fileName, const std::string& url, bool downloaded = false) {
  auto bean = std::make_shared<FileRecBean>();
  bean->ownerId = "1";
  bean->fileName = fileName;
  bean->fileSize = "2048";
  bean->absUrl = url;
  bean->downFlag = downloaded ? "1" : "0";
  EXPECT_TRUE(bean->save());
  return bean;
}

// The texts of the panel's labels and buttons, top to bottom.
std::vector<std::string> shown(const std::shared_ptr<pf::View>& view) {
  // Follows the order in which the panel added its views, so the info label comes first and the
  // last entry tells the state.
  std::vector<std::string> out;
  for (const auto& v : view->subviews()) {
    if (auto b = std::dynamic_pointer_cast<pf::Button>(v)) {
      out.push_back(b->currentTitle());
    } else if (auto l = std::dynamic_pointer_cast<pf::Label>(v)) {
      out.push_back(l->text());
    }
  }
  return out;
}

// The folder's files other than `except`, and what they hold together.
uint64_t partBytes(const std::string& folder, const std::string& except = "") {
  uint64_t bytes = 0;
  for (const auto& name : pf::files::list(folder)) {
    // A file can vanish between the listing and the question for its size; it then counts as 0.
    if (name != except) bytes += pf::files::size(pf::files::join(folder, name)).value_or(0);
  }
  return bytes;
}

// Takes both kinds of request in one list: files as "path|name", images as the bare path.
struct Viewer : IMRecFileDelegate, IMRecImgDelegate {
  std::vector<std::string> shown;
  void imRecFileDelegateNeedShow(const std::string& path, const std::string& name) override {
    shown.push_back(path + "|" + name);
  }
  void imRecImgDelegateNeedShow(const std::string& path) override { shown.push_back(path); }
};

class ReceivedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::files::makeDirs("chat_snapshots");
    // The sink writes into this fixture, so TearDown has to put the former one back before the
    // fixture goes.
    previous = pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
  }
  void TearDown() override { pf::setLogSink(previous); }
  // Turns the main run loop until the condition holds, for at most 10 seconds; false means that
  // time ran out.
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }

  pf::testing::LoopbackServer server;
  std::vector<std::string> logs;
  pf::LogSink previous;
};

}  // namespace

TEST_F(ReceivedFilesTest, FileIdsComeFromTheToken) {
  const struct {
    const char* tag;
    // Digits give the number, letters after the marker give 0, an empty token gives 0, and a
    // missing marker or text in front of it gives -1.
    int32_t id;
  } cases[] = {{"[ekfile:12]", 12}, {"[ekfile:ab]", 0}, {"", 0}, {"file 12", -1}, {"ab[ekfile:12]", -1}};
  for (const auto& c : cases) EXPECT_EQ(IMRecFileCtl(c.tag).getFileId(), c.id) << c.tag;
  // The rejected token is named in the log as well.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "文件标志错误![file 12]"), logs.end());
}

TEST_F(ReceivedFilesTest, DownloadViewAndDeleteInTheOwnersFolder) {
  server.on("/files/report.pdf", LoopbackReply::text("%PDF-1.4 report", "application/pdf"));
  auto bean = record("report.pdf", server.url("/files/report.pdf"));
  auto panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(bean->pk())));
  auto viewer = std::make_shared<Viewer>();
  panel->setDelegate(viewer);
  EXPECT_EQ(panel->view()->frame(), (pf::Rect{0, 0, 200, 100}));
  // Before the download the panel offers nothing but to fetch the file.
  EXPECT_EQ(shown(panel->view()), (std::vector<std::string>{"(2.00KB)[report.pdf]", "下载"}));

  panel->goViewDetail();  // not downloaded: nothing to show
  EXPECT_TRUE(viewer->shown.empty());

  panel->goDownload();
  // The state changes within the call, before the run loop has turned.
  EXPECT_EQ(panel->state(), IMRecFileCtl::kDownloading);
  EXPECT_EQ(shown(panel->view()).back(), "正在下载...");
  ASSERT_TRUE(waitFor([&] { return panel->state() == IMRecFileCtl::kDownloaded; }));
  const std::string path = pf::files::join(pf::files::join(pf::Folders::documents(), "1"), "report.pdf");
  // The file lies under the owner's folder with the record's name, byte for byte as served.
  EXPECT_EQ(pf::files::read(path), "%PDF-1.4 report");
  EXPECT_EQ(shown(panel->view()), (std::vector<std::string>{"(2.00KB)[report.pdf]", "查看", "删除"}));
  EXPECT_TRUE(panel->view()->writeSnapshot("chat_snapshots/file_panel_downloaded.png"));

  panel->goViewDetail();
  EXPECT_EQ(viewer->shown, std::vector<std::string>{path + "|report.pdf"});

  panel->goDelete();
  EXPECT_FALSE(pf::files::exists(path));
  // Deleting removes the file but keeps the record, so the panel offers the download again instead
  // of reporting a missing file.
  EXPECT_EQ(shown(panel->view()).back(), "下载");
}

TEST_F(ReceivedFilesTest, AFailedDownloadIsToldStoresNothingAndOffersTheDownloadAgain) {
  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  // Runs one failing download and checks what every failure must leave behind: the state back at
  // the start, the message over the panel, the record unmarked and the folder empty. The optional
  // midway step runs while the transfer is going on.
  auto download = [&](const char* what, const std::string& url, const std::function<void()>& midway) {
    SCOPED_TRACE(what);
    // Cleared for each case, so a message left by the case before cannot pass for this one's.
    pf::ToastQueue::shared().reset();
    auto bean = record("part.bin", url);
    auto panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(bean->pk())));
    panel->view();
    panel->goDownload();
    if (midway) midway();
    ASSERT_TRUE(waitFor([&] { return panel->state() != IMRecFileCtl::kDownloading; }));
    EXPECT_EQ(panel->state(), IMRecFileCtl::kNotDownloaded);
    EXPECT_EQ(shown(panel->view()).back(), "下载");
    EXPECT_EQ(pf::ToastQueue::shared().currentText(), "下载文件失败");
    ASSERT_NE(pf::ToastQueue::shared().currentView(), nullptr);
    // The message must sit on the panel itself, which shows that it was put up after the rebuild
    // and not swept away by it.
    EXPECT_EQ(pf::ToastQueue::shared().currentView()->superview(), panel->view());
    EXPECT_TRUE(panel->view()->writeSnapshot("chat_snapshots/file_panel_failed.png"));
    EXPECT_FALSE(FileRecBean::getFileRecByFileId(static_cast<int32_t>(bean->pk()))->isDownload());
    // Covers partly written data as well as the finished file.
    EXPECT_TRUE(pf::files::list(folder).empty());
  };
  server.on("/files/gone.txt", LoopbackReply::withStatus(404, "<html>not found</html>", "text/html"));
  download("an error page", server.url("/files/gone.txt"), nullptr);
  // 4096 bytes are announced and the connection ends after 1000, so the reply has a good status
  // but an incomplete body.
  server.on("/files/cut.bin", LoopbackReply::text(std::string(4096, 'x')).droppedAfter(1000));
  download("a body cut short", server.url("/files/cut.bin"), nullptr);
  // A chunked body whose server goes away in its middle, after some of it
  // was written.
  auto endless = std::make_unique<pf::testing::LoopbackServer>();
  endless->on("/files/endless.bin", LoopbackReply::text(std::string(65536, 'x')).repeatedEndlessly());
  download("a chunked body cut short", endless->url("/files/endless.bin"), [&] {
    // Waits for bytes on disk first; otherwise the server could go away before anything had been
    // written and the clean-up would not be tested.
    ASSERT_TRUE(waitFor([&] { return partBytes(folder) > 0; }));
    endless.reset();
  });

  // An id without a record gives the text for a missing file and no button.
  auto missing = std::make_shared<IMRecFileCtl>("[ekfile:999]");
  EXPECT_EQ(shown(missing->view()).back(), "文件不存在");
  EXPECT_TRUE(missing->view()->writeSnapshot("chat_snapshots/file_panel_missing.png"));
}

TEST_F(ReceivedFilesTest, NamesAsLongAsAFolderTakesDownloadAndAreKeptUnderThem) {
  std::string chinese;
  for (int i = 0; i < 76; ++i) chinese += "报";
  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  // 251 + 4 = 255 bytes leaves no room for a suffix on systems that allow 255 bytes in a name. The
  // Chinese name is 76 * 3 + 4 = 232 bytes in UTF-8, though only 80 characters.
  for (const std::string& name : {std::string(251, 'n') + ".txt", chinese + ".txt"}) {
    server.on("/files/long", LoopbackReply::text("contents of " + name));
    auto bean = record(name, server.url("/files/long"));
    auto panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(bean->pk())));
    panel->view();
    panel->goDownload();
    ASSERT_TRUE(waitFor([&] { return panel->state() != IMRecFileCtl::kDownloading; })) << name;
    EXPECT_EQ(panel->state(), IMRecFileCtl::kDownloaded) << name;
    EXPECT_EQ(pf::files::read(pf::files::join(folder, name)), "contents of " + name);
    // Emptied after each round, so that the listing at the end can expect the image alone.
    panel->goDelete();
  }

  // Images take the same write.
  const std::string imageName = chinese + ".png";
  server.on("/img/long.png", LoopbackReply::text(pngBytes(), "image/png"));
  record(imageName, server.url("/img/long.png"));
  auto image = std::make_shared<IMRecImgCtl>("[ekimg]" + imageName + "[/ekimg]");
  image->view();
  // The image panel starts its download on its own when the view loads; a null request means that
  // it has ended.
  ASSERT_TRUE(waitFor([&] { return image->request() == nullptr; }));
  EXPECT_TRUE(image->curFileBean()->isDownload());
  EXPECT_EQ(pf::files::read(pf::files::join(folder, imageName)), pngBytes());
  // Exactly one entry: the write has left no partial file beside the picture.
  EXPECT_EQ(pf::files::list(folder), std::vector<std::string>{imageName});
}

TEST_F(ReceivedFilesTest, ALargeFileIsWrittenToItsPlaceAsItComes) {
  // 100 MiB, held halfway: by then half of it is on disk, none of it yet
  // under its name; the whole then takes the name.
  constexpr size_t kSize = size_t{100} << 20;
  constexpr size_t kHalf = kSize / 2;
  // Sends the first half and then waits for release(), which makes the state halfway through
  // stable enough to examine.
  pf::testing::GeneratedBodyServer big(kSize, kHalf);
  auto bean = record("big.bin", big.url("/files/big.bin"));
  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  const std::string path = pf::files::join(folder, "big.bin");
  auto panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(bean->pk())));
  panel->view();
  panel->goDownload();
  // Also stops when the panel leaves the downloading state, so an early failure is reported at
  // once and not after the full wait.
  ASSERT_TRUE(
      waitFor([&] { return partBytes(folder, "big.bin") >= kHalf || panel->state() != IMRecFileCtl::kDownloading; }));
  ASSERT_EQ(panel->state(), IMRecFileCtl::kDownloading) << "the download ended before half of it came";
  // Everything sent so far is on disk, under a name other than the final one.
  EXPECT_EQ(partBytes(folder, "big.bin"), kHalf);
  EXPECT_FALSE(pf::files::exists(path));
  big.release();
  // The second half may take longer than the usual 10 seconds, so the limit is 120.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return panel->state() != IMRecFileCtl::kDownloading; }, 120.0));
  ASSERT_EQ(panel->state(), IMRecFileCtl::kDownloaded);
  EXPECT_EQ(pf::files::size(path), kSize);
  EXPECT_EQ(pf::files::list(folder), std::vector<std::string>{"big.bin"});
  std::ifstream file(path, std::ios::binary);
  // Samples the first and last byte, the two on either side of the pause, where a gap or a repeat
  // would show, and one inside the first half.
  for (size_t at : {size_t{0}, kHalf - 1, kHalf, kSize / 3, kSize - 1}) {
    file.seekg(static_cast<std::streamoff>(at));
    // get() returns an int from 0 to 255, so the expected byte is made unsigned first; a plain
    // char could turn negative and never match.
    EXPECT_EQ(file.get(), static_cast<unsigned char>(pf::testing::GeneratedBodyServer::byteAt(at))) << at;
  }
}

TEST_F(ReceivedFilesTest, APanelThatGoesAwayCancelsItsDownloadAndItsPart) {
  server.on("/files/slow.bin", LoopbackReply::text("late").delayed(30));
  auto bean = record("slow.bin", server.url("/files/slow.bin"));
  auto panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(bean->pk())));
  panel->view();
  panel->goDownload();
  // The task is held here as well, so it can still be asked after the panel is gone.
  auto task = panel->request();
  ASSERT_NE(task, nullptr);
  // Drops the last owner, so the destructor runs here. This works only because the download's
  // callback holds the panel weakly.
  panel.reset();
  EXPECT_TRUE(task->isCancelled());

  // Gone halfway through: what was written goes too.
  pf::testing::GeneratedBodyServer held(2 << 20, 1 << 20);
  auto halfway = record("half.bin", held.url("/files/half.bin"));
  panel = std::make_shared<IMRecFileCtl>(pf::format("[ekfile:%lld]", static_cast<long long>(halfway->pk())));
  panel->view();
  panel->goDownload();
  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  ASSERT_TRUE(waitFor([&] { return partBytes(folder) == 1 << 20; }));
  panel.reset();
  // Waits, because the partial file need not be gone at the moment the panel is.
  EXPECT_TRUE(waitFor([&] { return pf::files::list(folder).empty(); }));
}

TEST_F(ReceivedFilesTest, ImagesAreFoundByNameInAnyCaseAndFetchedOnNotice) {
  server.on("/img/photo.png", LoopbackReply::text(pngBytes(), "image/png"));
  auto panel = std::make_shared<IMRecImgCtl>("[ekimg]Photo.PNG[/ekimg]");
  auto viewer = std::make_shared<Viewer>();
  panel->setDelegate(viewer);
  EXPECT_EQ(panel->getImgName(), "Photo.PNG");
  panel->view();
  // Without a record there is no address to fetch from, so the panel observes the notice and
  // waits.
  EXPECT_TRUE(panel->isObserving());  // no record yet
  EXPECT_TRUE(panel->view()->writeSnapshot("chat_snapshots/image_panel_placeholder.png"));

  // The record is saved after the panel has loaded, in lower case, while the token says
  // "Photo.PNG" and the notice below "PHOTO.png".
  record("photo.png", server.url("/img/photo.png"));
  pf::NotificationCenter::defaultCenter().post(IMRecImgCtl::kServerCall, nullptr,
                                               {{IMRecImgCtl::kServerCallKey, "other.png"}});
  // A notice for another picture starts nothing, even though the record now exists.
  EXPECT_EQ(panel->request(), nullptr);
  pf::NotificationCenter::defaultCenter().post(IMRecImgCtl::kServerCall, nullptr,
                                               {{IMRecImgCtl::kServerCallKey, "PHOTO.png"}});
  // Once its own notice has come, the panel stops observing.
  EXPECT_FALSE(panel->isObserving());
  ASSERT_TRUE(waitFor([&] { return panel->curFileBean() && panel->curFileBean()->isDownload(); }));
  // The served picture is plain red, so a red value of 1 at any point inside shows that it was
  // decoded and put up.
  EXPECT_EQ(panel->curImg()->image()->pixelAt(2, 2).r, 1);
  panel->clickImg();
  ASSERT_EQ(viewer->shown.size(), 1u);
  EXPECT_EQ(pf::files::read(viewer->shown[0]), pngBytes());

  // An error page is never taken for the picture.
  server.on("/img/broken.png", LoopbackReply::withStatus(500, "oops"));
  record("broken.png", server.url("/img/broken.png"));
  auto broken = std::make_shared<IMRecImgCtl>("[ekimg]broken.png[/ekimg]");
  broken->view();
  // The request ends for failures too, so this waits for the end and the record's flag then tells
  // the outcome.
  ASSERT_TRUE(waitFor([&] { return broken->request() == nullptr; }));
  EXPECT_FALSE(broken->curFileBean()->isDownload());
}

TEST_F(ReceivedFilesTest, MarkersInAnyCaseGiveTheNameAsCutAndAStoredImageShowsAtOnce) {
  // The markers match in any case, the name keeps its own capitals, and a token without markers
  // gives an empty name.
  const struct {
    const char* tag;
    const char* name;
  } cases[] = {{"[ekimg]p.jpg[/ekimg]", "p.jpg"},
               {"[EKIMG]P.jpg[/EKIMG]", "P.jpg"},
               {"[EkImg]x.png[/eKiMg]", "x.png"},
               {"p.jpg", ""}};
  for (const auto& c : cases) EXPECT_EQ(IMRecImgCtl(c.tag).getImgName(), c.name) << c.tag;

  // The token as the parser hands it over, capitals kept: the picture
  // stored under its name shows, not the placeholder for good.
  record("chart.png", server.url("/img/chart.png"), true);
  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  // No download has run in this test to create the folder, so it is made before the file is placed
  // there.
  ASSERT_TRUE(pf::files::makeDirs(folder));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(folder, "chart.png"), pngBytes()));
  auto panel = std::make_shared<IMRecImgCtl>("[EKIMG]Chart.PNG[/EKIMG]");
  panel->view();
  ASSERT_TRUE(panel->curFileBean());
  EXPECT_FALSE(panel->isObserving());
  // The picture comes from disk: no request is made, although the record has an address.
  EXPECT_EQ(panel->request(), nullptr);
  ASSERT_TRUE(panel->curImg()->image());
  EXPECT_EQ(panel->curImg()->image()->pixelAt(2, 2).r, 1);
}

TEST_F(ReceivedFilesTest, TheViewerLoadsEachKindItsWay) {
  auto window = std::make_shared<pf::Window>();
  auto root = std::make_shared<pf::ViewController>();
  auto nav = std::make_shared<pf::NavigationController>(root);
  pf::ViewController::setRootViewController(window, nav);
  window->makeKeyAndVisible();
  // Pushes the screen and turns the run loop for 0.05 s; the condition is never true, so the whole
  // time is used and the load can start.
  auto open = [&](std::shared_ptr<ImgDetailViewController> detail) {
    nav->pushViewController(detail, false);
    pf::RunLoop::main().runUntil([] { return false; }, 0.05);
    return detail;
  };
  // The web view here records its loads instead of needing a browser; there must be at least one
  // before this is called.
  auto lastLoad = [](const std::shared_ptr<ImgDetailViewController>& d) {
    return d->webView()->recordingPage()->loads().back();
  };

  const std::string folder = pf::files::join(pf::Folders::documents(), "1");
  pf::files::makeDirs(folder);
  const std::string gbk = "\xC4\xE3\xBA\xC3";  // 你好 in GBK
  pf::files::atomicWrite(folder + "/note.txt", gbk);
  pf::files::atomicWrite(folder + "/book.pdf", "%PDF");

  auto text = open(ImgDetailViewController::initWithFilePath(folder + "/note.txt"));
  // Text is handed over as raw bytes together with the encoding found for them, not converted
  // first.
  EXPECT_EQ(lastLoad(text).kind, pf::WebLoad::Kind::Data);
  EXPECT_EQ(lastLoad(text).content, gbk);
  EXPECT_EQ(lastLoad(text).textEncodingName, "GBK");
  EXPECT_EQ(lastLoad(text).mimeType, "text/html");
  EXPECT_TRUE(window->writeWindowSnapshot("chat_snapshots/viewer_text.png"));

  auto pdf = open(ImgDetailViewController::initWithFilePath(folder + "/book.pdf"));
  // A PDF is not read by the screen: the web view gets a file address to load itself.
  EXPECT_EQ(lastLoad(pdf).kind, pf::WebLoad::Kind::Request);
  EXPECT_EQ(lastLoad(pdf).request.url, "file://" + folder + "/book.pdf");

  server.on("/page.html", LoopbackReply::text(gbk, "text/html"));
  // Fetched by the HTTP client with the wait view up, not on the main
  // thread.
  auto page = ImgDetailViewController::initWithUrl(server.url("/page.html"));
  // Pushed directly and not through open(), so the run loop has not turned yet and the wait view
  // and request are still there to be seen.
  nav->pushViewController(page, false);
  ASSERT_NE(page->wait(), nullptr);
  EXPECT_FALSE(page->wait()->isHidden());
  EXPECT_NE(page->request(), nullptr);
  ASSERT_TRUE(waitFor([&] { return !page->webView()->recordingPage()->loads().empty(); }));
  EXPECT_EQ(lastLoad(page).content, gbk);
  EXPECT_EQ(lastLoad(page).textEncodingName, "GBK");
  // Waited for separately, as the wait view may be hidden a little after the page is loaded.
  ASSERT_TRUE(waitFor([&] { return page->wait()->isHidden(); }));

  // A file that does not load: "知道了", and the screen leaves.
  auto gone = open(ImgDetailViewController::initWithImgPath(folder + "/nothing.png", true));
  ASSERT_TRUE(waitFor([&] { return !pf::AlertView::shownAlerts().empty(); }));
  EXPECT_EQ(pf::AlertView::shownAlerts().back()->buttonTitleAtIndex(0), "知道了");
  // The screen leaves by itself: the button is tapped only afterwards.
  ASSERT_TRUE(waitFor([&] { return nav->viewControllers().back() != gone; }));
  pf::AlertView::shownAlerts().back()->tapButton(0);
}
