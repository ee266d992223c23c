/*
 * Drives the photo plug-in from a page command to what the page gets back: the command shows a
 * picker, the picture is scaled, stored and uploaded to a local demo server, and a report and a
 * callback script reach a recording page. The tests judge by those recorded scripts, the uploads
 * the servlet keeps, the stored file and the wait notifications. Time is a manual clock, so slides
 * end only when settle() advances it, and server answers are awaited on the main run loop. Scripts
 * and uploads pile up within a test, so each step counts them first and looks only at what was
 * added.
 */
#include "web/CarmeraPlugin.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/testing/ExifJpeg.h"
#include "platform/ui/Window.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/ImageServlet.h"
#include "web/WebTestKit.h"

namespace carmera_plugin_test {

using Status = WebShellPluginResult::Status;
using Camera = pf::ImagePickerController::CameraDevice;
using Source = pf::ImagePickerController::SourceType;
namespace files = pf::files;

// Start of the scripts that report an upload. imgStates() picks them out by it and skips the
// others, such as the callback scripts.
constexpr const char* kPrefix = "var iosRetSource = ";

using pf::testing::withExifOrientation;

// A picture file: the stored pixels `width` × `height`, top half red and
// bottom half blue, with an EXIF orientation.
void writePicture(const std::string& folder, const std::string& name, int width, int height, int exif = 1) {
  // Widening the width first makes the product a size_t rather than an int.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // Rows below height / 2 are red: at 640 rows, 0 to 319 are red and 320 to 639 blue.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] = y < height / 2 ? 0xFFFF0000 : 0xFF0000FF;
  }
  auto image = pf::Image::fromPixels(width, height, std::move(pixels));
  // A fatal assertion needs a function returning void and leaves only this helper. The calling
  // test goes on and fails later, when the picture is missed.
  ASSERT_TRUE(image);
  ASSERT_TRUE(files::makeDirs(folder));
  ASSERT_TRUE(files::atomicWrite(files::join(folder, name), withExifOrientation(image->jpegData(0.9f), exif)));
}

// One upload report as the page's imgState function would get it, with the string quoting of both
// arguments undone.
struct Call {
  std::string photoType;  // imgState's first argument
  nlohmann::json reply;
};

class CarmeraPluginTest : public webtest::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    // Installed before any view exists, so that the picker's slides run on this clock and end when
    // settle() advances it.
    clock = pf::installManualClock(1700000000);
    servlet = demo::ImageServlet::install(server);
    screen = std::make_shared<openCtl>();
    screen->init(AppContextImpl::instance());
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    pf::ViewController::setRootViewController(window, screen);
    pf::Application::shared().makeKeyAndVisible(window);
    pf::RunLoop::main().drain();
    page = screen->webView()->recordingPage();
    // The observer holds a raw pointer to the fixture and the center is shared, so TearDown() must
    // remove it before the fixture goes away.
    pf::NotificationCenter::defaultCenter().addObserver(
        this, "kCenterWaitNotification", nullptr, [this](const pf::Notification& n) { waits.push_back(n.userInfo); });
    // The front picture already has the target size of 480 × 640. The rear and library pictures
    // are larger, so their uploads show the scaling.
    writePicture(pf::ImagePickerController::cameraFolder(Camera::Front), "face.jpg", 480, 640);
    writePicture(pf::ImagePickerController::cameraFolder(Camera::Rear), "card.jpg", 800, 500);
    writePicture(pf::ImagePickerController::photoLibraryFolder(), "saved.jpg", 600, 800);
  }
  void TearDown() override {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    WebFixture::TearDown();
  }
  // The page's argument for one photo. The stored name comes from user_id and phototype ("u1" and
  // "3" give u1_3.jpg), not from img_type, so the two types can be varied apart.
  nlohmann::json args(const std::string& imgType, const std::string& action, const std::string& photoType = "3") {
    return {{"uuid", "u-1"},
            {"r", 8231},
            {"key", "k"},
            {"user_id", "u1"},
            {"img_type", imgType},
            {"phototype", photoType},
            {"url", server.baseUrl() + demo::ImageServlet::kPath},
            {"clientinfo", "ios|3.1"},
            {"jsessionid", "S1"},
            {"action", action}};
  }
  // Runs the action: the picker it showed.
  std::shared_ptr<WebShellCameraPicker> open(const nlohmann::json& first) {
    // Every command uses the callback id "cam1", which waitForAnswer() and ok() rely on. Answers
    // to different commands are therefore told apart only by their place in the script list.
    WebShellCommand c{"cam1", "Carmera", "carmeraPlugin", nlohmann::json::array({first})};
    EXPECT_TRUE(screen->executeCommand(c));
    settle();
    // Null when nothing, or some other controller, is presented. Callers assert on the picker
    // before using it.
    return std::dynamic_pointer_cast<WebShellCameraPicker>(screen->presentedViewController());
  }
  // Presentations and dismissals slide to their end.
  void settle() { clock->advance(1); }
  // The callback script of "cam1" sent after the page had `before` scripts.
  std::string waitForAnswer(size_t before) {
    // Looks again at all scripts from `before` on at each check, and takes the last match. If the
    // wait runs out the answer stays empty, and the caller's comparison with the expected script
    // fails.
    std::string answer;
    pf::RunLoop::main().runUntil(
        [&] {
          auto scripts = page->scripts();
          for (size_t i = before; i < scripts.size(); ++i) {
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // prefix ends after the callback id and so accepts an answer of whatever status.
            if (scripts[i].rfind("juyueShell.nativeCallback(\"cam1\"", 0) == 0) answer = scripts[i];
          }
          return !answer.empty();
        },
        30);
    // The answer may come while the picker is still sliding away. Callers check that nothing is
    // presented any more, so the slide has to end first.
    settle();
    return answer;
  }
  std::vector<Call> imgStates() const {
    std::vector<Call> calls;
    for (const auto& script : page->scripts()) {
      if (script.rfind(kPrefix, 0) != 0) continue;
      // var iosRetSource = "<json>";imgState("<type>",iosRetSource);
      const size_t start = std::string(kPrefix).size();
      const size_t mid = script.find(";imgState(", start);
      // Searched from the end, so the mark found is the closing one even if the type's text should
      // contain the same characters.
      const size_t end = script.rfind(",iosRetSource);");
      if (mid == std::string::npos || end == std::string::npos) continue;
      // Two layers come off here. The script holds a quoted string literal, and the first parse
      // gives its text; the second parse, below, reads that text as the reply object.
      const std::string json = nlohmann::json::parse(script.substr(start, mid - start)).get<std::string>();
      // ";imgState(" has 10 characters, so mid + 10 is the type's opening quote. The quotes stay
      // on, and parsing the piece as a JSON string also undoes escapes, as in "front \"2\"".
      const std::string type = script.substr(mid + 10, end - mid - 10);
      calls.push_back({nlohmann::json::parse(type).get<std::string>(), nlohmann::json::parse(json)});
    }
    return calls;
  }
  static std::string ok() {
    // The whole script of a plain OK without a message. The plug-in sends it after failed uploads
    // too, so it says that the action ended, not that the photo arrived.
    return WebShellViewController::callbackScript(WebShellPluginResult::resultWithStatus(Status::OK), "cam1");
  }
  // Null when the reply has no "base64", when the text lacks the data URL head, or when the rest
  // is neither Base64 nor a picture. One check on the result thus covers the whole path.
  static pf::ImagePtr previewImage(const nlohmann::json& reply) {
    const std::string url = reply.value("base64", "");
    const std::string head = "data:image/jpg;base64,";
    if (url.rfind(head, 0) != 0) return nullptr;
    auto bytes = pf::plist::base64Decode(url.substr(head.size()));
    return bytes ? pf::Image::decode(*bytes) : nullptr;
  }
  std::string photo(const std::string& name = "u1_3.jpg") const { return files::join(pf::Folders::documents(), name); }

  std::shared_ptr<pf::ManualClock> clock;
  demo::DemoHttpServer server{"image"};
  std::shared_ptr<demo::ImageServlet> servlet;
  std::shared_ptr<openCtl> screen;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::RecordingWebPage> page;
  // The user info of each wait notification in the order posted: shown has kCenterWaitKeyIsShow
  // "1", hidden has "0".
  std::vector<nlohmann::json> waits;
};

// The action chooses between camera ("pai") and library ("xc"). img_type chooses the camera, "3"
// front and "1" rear, and also the function number, which follows it for library pictures too.
TEST_F(CarmeraPluginTest, TheImageTypeAndActionChooseTheCameraAndTheFunction) {
  struct Case {
    std::string imgType, action;
    Source source;
    Camera camera;
    std::string funcNo;
    int width, height;  // the uploaded photo
  };
  // The camera given for the library case is only a filler; the loop compares the camera for
  // camera sources alone.
  const std::vector<Case> cases = {
      {"3", "pai", Source::Camera, Camera::Front, "501526", 480, 640},
      {"1", "pai", Source::Camera, Camera::Rear, "501525", 480, 300},
      {"3", "xc", Source::PhotoLibrary, Camera::Rear, "501526", 480, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imgType + " " + c.action);
    // Both counts are taken before the command. Each round's answer is the same text, so without
    // `before` the wait would be met at once by the previous round's answer.
    const size_t uploads = servlet->uploads().size();
    const size_t before = page->scripts().size();
    auto picker = open(args(c.imgType, c.action));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), c.source);
    EXPECT_EQ(picker->quality, 60);
    EXPECT_EQ(picker->targetSize, (pf::Size{480, 640}));
    EXPECT_TRUE(picker->correctOrientation);
    EXPECT_FALSE(picker->allowsEditing());
    if (c.source == Source::Camera) {
      EXPECT_EQ(picker->cameraDevice(), c.camera);
      ASSERT_TRUE(picker->cameraOverlayView());
      // The window is 320 × 480, so an overlay 420 high leaves the lowest 60 for the bar.
      EXPECT_EQ(picker->cameraOverlayView()->frame(), (pf::Rect{0, 0, 320, 420}));
      EXPECT_EQ(picker->cameraOverlayView()->backgroundColor(), pf::Color::clear());
      if (c.camera == Camera::Front) {
        // What a person sees: the camera's picture, the overlay, the bar.
        files::makeDirs("snapshots");
        EXPECT_TRUE(window->writeWindowSnapshot("snapshots/carmera_picker_front.png"));
      }
      ASSERT_TRUE(picker->takePicture());
    } else {
      EXPECT_EQ(picker->cameraOverlayView(), nullptr);
      ASSERT_TRUE(picker->pickPicture(0));
    }
    EXPECT_EQ(waitForAnswer(before), ok());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Must hold before back() is read, or the checks below would look at an earlier round's
    // upload.
    ASSERT_EQ(servlet->uploads().size(), uploads + 1);
    const auto upload = servlet->uploads().back();
    EXPECT_EQ(upload.funcNo, c.funcNo);
    // The list is compared in order, so the fields must come sorted by name. The page's key is not
    // among them and shows only in signMsg, made from r and the key; clientinfo and jsessionid
    // travel as cookies.
    EXPECT_EQ(upload.fields, (std::vector<std::pair<std::string, std::string>>{
                                 {"funcNo", c.funcNo},
                                 {"img_type", c.imgType},
                                 {"photo_type", "3"},
                                 {"r", "8231"},
                                 {"signMsg", EncryptHelper::MD5Encode("8231", "k")},
                                 {"url", server.baseUrl() + demo::ImageServlet::kPath},
                                 {"user_id", "u1"},
                                 {"uuid", "u-1"},
                             }));
    EXPECT_EQ(upload.cookie("clientinfo"), "ios|3.1");
    EXPECT_EQ(upload.cookie("JSESSIONID"), "S1");
    EXPECT_EQ(upload.fileName, "u1_3.jpg");
    EXPECT_EQ(upload.fileType, "image/jpeg");
    // The stored file must equal the upload byte for byte, and a missing file compares unequal.
    // EXPECT_TRUE keeps the JPEG bytes out of a failure message.
    EXPECT_TRUE(files::read(photo()) == upload.fileBytes);
    auto uploaded = pf::Image::decode(upload.fileBytes);
    ASSERT_TRUE(uploaded);
    // The photo fits inside 480 × 640 with its proportions kept. For 800 × 500 the smaller of
    // 480/800 and 640/500 is 0.6, giving 480 × 300; 600 × 800 shrinks by 0.8 to 480 × 640.
    EXPECT_EQ(uploaded->pixelWidth(), c.width);
    EXPECT_EQ(uploaded->pixelHeight(), c.height);

    auto calls = imgStates();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().photoType, "3");
    EXPECT_EQ(calls.back().reply["error_no"], "0");
    // The size is reported as decimal text, not as a number, and counts the bytes of the uploaded
    // file.
    EXPECT_EQ(calls.back().reply["results"][0]["img_size"], std::to_string(upload.fileBytes.size()));
    EXPECT_TRUE(previewImage(calls.back().reply));
  }
  // Each call hid the tab bar; the wait view came and went for each photo.
  EXPECT_EQ(engine->messages.size(), 3u);
  EXPECT_EQ(engine->messages[0].message, "close");
  EXPECT_EQ(engine->messages[0].msgId, "1002");
  // Three photos with one show and one hide each make 6. The assertion also guards the indexing
  // below.
  ASSERT_EQ(waits.size(), 6u);
  EXPECT_EQ(waits[0], (nlohmann::json{{"kCenterWaitKeyContent", "影像上传中，请稍等..."},
                                      {"kCenterWaitKeyCanCancel", "0"},
                                      {"kCenterWaitKeyIsShow", "1"}}));
  EXPECT_EQ(waits[1]["kCenterWaitKeyIsShow"], "0");
  EXPECT_TRUE(logged("plugin - carmera"));
  EXPECT_TRUE(logged("保存影像文件成功"));
}

TEST_F(CarmeraPluginTest, AnUprightPhotoOf480By640PreviewsAt120By160AndTheLaterPhotoIsKept) {
  // The front camera's pictures are stored sideways (EXIF 6: shown turned
  // clockwise); the first is red above blue once upright.
  const std::string front = pf::ImagePickerController::cameraFolder(Camera::Front);
  // Drops the picture from SetUp(), so that the camera has just the two written here, taken in the
  // order of their names.
  files::remove(front);
  // EXIF 6 swaps the sides: 640 × 480 stored is 480 × 640 upright, and 400 × 240 stored is 240 ×
  // 400 upright.
  writePicture(front, "a.jpg", 640, 480, 6);
  writePicture(front, "b.jpg", 400, 240, 6);
  auto picker = open(args("3", "pai"));
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->takePicture());
  ASSERT_EQ(waitForAnswer(0), ok());
  auto first = pf::Image::decode(files::read(photo()).value_or(""));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelWidth(), 480);
  EXPECT_EQ(first->pixelHeight(), 640);
  auto preview = previewImage(imgStates().back().reply);
  ASSERT_TRUE(preview);
  // A quarter of the stored photo each way: 480 / 4 = 120 and 640 / 4 = 160.
  EXPECT_EQ(preview->pixelWidth(), 120);
  EXPECT_EQ(preview->pixelHeight(), 160);

  // A second photo of the same user and type: one file, the later one (a
  // smaller picture of other proportions grows to fit).
  picker = open(args("3", "pai"));
  ASSERT_TRUE(picker);
  // Counted with the picker already open, so only scripts sent after the picture was taken can
  // raise it.
  const size_t answers = page->scripts().size();
  ASSERT_TRUE(picker->takePicture());
  // Waits for the upload and its report together, as the checks below read both. The counts are 2
  // because they cover the whole test.
  pf::RunLoop::main().runUntil([&] { return servlet->uploads().size() == 2 && imgStates().size() == 2; }, 30);
  settle();
  ASSERT_EQ(servlet->uploads().size(), 2u);
  EXPECT_GT(page->scripts().size(), answers);
  EXPECT_TRUE(files::read(photo()) == servlet->uploads().back().fileBytes);
  auto second = pf::Image::decode(files::read(photo()).value_or(""));
  ASSERT_TRUE(second);
  // Upright the picture is 240 × 400. The smaller of 480/240 = 2 and 640/400 = 1.6 decides, giving
  // 384 × 640.
  EXPECT_EQ(second->pixelWidth(), 384);
  EXPECT_EQ(second->pixelHeight(), 640);
  size_t photos = 0;
  // Each comparison adds 0 or 1. A total of 1 shows that the second photo replaced the first
  // instead of getting a name of its own.
  for (const auto& name : files::list(pf::Folders::documents())) photos += name.ends_with(".jpg");
  EXPECT_EQ(photos, 1u);
}

// However the upload ends, the page gets one report and then a plain OK; the failure is told only
// inside the report. Without an answer from the servlet the preview is empty, while any answer at
// status 200, and an error envelope at any status tried here, comes with the preview.
TEST_F(CarmeraPluginTest, FailedUploadsAndErrorEnvelopesReachThePage) {
  const nlohmann::json failed = {{"base64", ""}, {"error_no", "-10081"}, {"error_info", "连接照片服务器失败"}};
  // The server answered, with no answer of the servlet: not "could not connect".
  const nlohmann::json serverFailed = {
      {"base64", ""}, {"error_no", "-10081"}, {"error_info", "照片服务器出错（HTTP 500）"}};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const nlohmann::json* failedReply;  // the whole reply, without a preview
    nlohmann::json expected;            // else the reply without "base64"
  };
  // The lambdas in the table hold this by reference, so it has to outlive them.
  const std::string path = demo::ImageServlet::kPath;
  // once() limits each fault to a single request, so it cannot spill into the next case. The two
  // cases at status 500 differ in the body: a page without an envelope gives the server error
  // text, an envelope keeps its own number and text.
  const std::vector<Case> cases = {
      {"dropped connection", [&] { server.fault(path, demo::DemoFault::drop().once()); }, &failed, {}},
      {"status 500 page", [&] { server.fault(path, demo::DemoFault::serverError().once()); }, &serverFailed, {}},
      {"no JSON at 200", [&] { server.fault(path, demo::DemoFault::notJson().once()); }, nullptr,
       nlohmann::json::object()},
      {"error envelope",
       [&] { servlet->failNext("-9", "签名 \"错误\" \\ 请重试"); },
       nullptr,
       {{"error_no", "-9"}, {"error_info", "签名 \"错误\" \\ 请重试"}, {"results", nlohmann::json::array()}}},
      {"error envelope at status 500",
       [&] { servlet->failNext("-8", "系统维护", 500); },
       nullptr,
       {{"error_no", "-8"}, {"error_info", "系统维护"}, {"results", nlohmann::json::array()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fault has to be in place before the picture is taken, since that starts the upload.
    c.arrange();
    const size_t before = imgStates().size();
    // Quotes in the photo type check that it is escaped on its way into the script.
    auto picker = open(args("1", "pai", "front \"2\""));
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->takePicture());
    // Requires the callback to be the last script once the report is there, which also fixes their
    // order. If the callback came first, the wait would run out.
    pf::RunLoop::main().runUntil([&] { return imgStates().size() == before + 1 && page->scripts().back() == ok(); },
                                 30);
    settle();
    auto calls = imgStates();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().photoType, "front \"2\"");
    if (c.failedReply) {
      EXPECT_EQ(calls.back().reply, *c.failedReply);
    } else {
      // A copy, because the preview is checked by decoding it and then removed. What remains must
      // equal the envelope exactly, with no extra entries.
      nlohmann::json reply = calls.back().reply;
      EXPECT_TRUE(previewImage(reply));
      reply.erase("base64");
      EXPECT_EQ(reply, c.expected);
    }
    EXPECT_EQ(page->scripts().back(), ok());
    // The wait view must go away after a failure too, or the page would stay covered.
    EXPECT_EQ(waits.back()["kCenterWaitKeyIsShow"], "0");
  }
  EXPECT_TRUE(logged("照片上传失败【HTTP status 500】"));
}

TEST_F(CarmeraPluginTest, APhotoThatCannotBeStoredAnswersIOErrorAndUploadsNothing) {
  // A folder in the way, and a name that is no plain name.
  ASSERT_TRUE(files::makeDirs(files::join(photo(), "kept")));
  struct Case {
    nlohmann::json args;
    const char* message;
  };
  nlohmann::json outside = args("3", "pai");
  // The user id begins the file name, so this one would give ../u1_3.jpg, a path out of the
  // documents folder.
  outside["user_id"] = "../u1";
  const std::vector<Case> cases = {
      {args("3", "pai"), "A folder has the photo's name"},
      {outside, "The photo's name is not a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto picker = open(c.args);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->takePicture());
    // Storing comes before uploading, so a failure there is answered without the network and no
    // run loop wait is needed.
    settle();
    EXPECT_EQ(page->scripts().back(), WebShellViewController::callbackScript(
                                          WebShellPluginResult::resultWithStatus(Status::IOError, c.message), "cam1"));
    EXPECT_TRUE(logged(std::string("保存影像文件出错：[") + c.message + "]"));
  }
  // The folder in the way must survive with its content, and the photo must not be put under a
  // changed name instead.
  EXPECT_TRUE(files::isDirectory(files::join(photo(), "kept")));
  EXPECT_FALSE(files::exists(files::join(pf::Folders::documents(), "u1_3.jpg.jpg")));
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(imgStates().empty());
  // The wait view was shown for the attempt and is hidden again although no upload followed.
  EXPECT_EQ(waits.back()["kCenterWaitKeyIsShow"], "0");
}

// Cancelling is answered the same way for camera and library: one ERROR callback with the
// cancelled text and no imgState report.
TEST_F(CarmeraPluginTest, ACancelledPickerTellsThePageAndUploadsNothing) {
  for (const char* action : {"pai", "xc"}) {
    SCOPED_TRACE(action);
    const size_t scripts = page->scripts().size();
    auto picker = open(args("3", action));
    ASSERT_TRUE(picker);
    picker->cancel();
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Exactly one script more. A second answer for the same callback id would fail here.
    ASSERT_EQ(page->scripts().size(), scripts + 1);
    EXPECT_EQ(page->scripts().back(),
              WebShellViewController::callbackScript(
                  WebShellPluginResult::resultWithStatus(Status::Error, CarmeraPlugin::kCancelledText), "cam1"));
  }
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(imgStates().empty());
}

}  // namespace carmera_plugin_test
