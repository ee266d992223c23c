/*
 * Tests thin helpers over the platform layer: local notifications, paused animations, sounds,
 * alerts and the registration for remote notifications. They work on state shared by the whole
 * process, such as the application, the bundle folder, the played sounds and the shown alerts. A
 * test therefore sets up what it needs and clears or restores it at its end. The two tests that
 * depend on time move a manual clock forward themselves and never wait.
 */
#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/AnimationHelper.h"
#include "Classes/AppEgine/Core/Other/DeviceHelper.h"
#include "Classes/AppEgine/Core/Other/NSStringAlertView.h"
#include "Classes/AppEgine/Core/Other/SoundHelper.h"
#include "Classes/AppEgine/Core/Other/UIHelpers.h"
#include "Classes/AppEgine/Core/Other/VXLocalNotification.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/SystemSound.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"

namespace platform_helpers_test {

// Notes the clock's time with each notification, so a test can check when it arrived and not just
// that it did.
struct Delegate : pf::ApplicationDelegate {
  std::vector<std::pair<double, nlohmann::json>> received;
  void didReceiveLocalNotification(pf::Application&, const nlohmann::json& n) override {
    received.emplace_back(pf::now(), n);
  }
};

TEST(LocalNotifications, DeliveredToTheDelegateAtTheirFireTime) {
  // The clock starts at 1000, and the fire times below are absolute times on it.
  auto clock = pf::installManualClock(1000);
  auto delegate = std::make_shared<Delegate>();
  pf::Application::shared().reset();
  pf::Application::shared().setDelegate(delegate);
  VXLocalNotification notifier;
  notifier.sendNotification(1060, "提醒", "平安银行 到价 10.50");
  // Sent second but due first, so the order of arrival shows that the fire time counts.
  notifier.sendNotification(1030, "t", "带信息", "打开", {{"code", "000001"}});
  EXPECT_EQ(pf::LocalNotifications::scheduled().size(), 2u);
  // Now at 1029, one second before the first is due.
  clock->advance(29);
  EXPECT_TRUE(delegate->received.empty());
  // Both fall due within this one step to 1060, yet the first is noted at 1030: the clock reads
  // each fire time as it is reached.
  clock->advance(31);
  ASSERT_EQ(delegate->received.size(), 2u);
  EXPECT_DOUBLE_EQ(delegate->received[0].first, 1030);
  EXPECT_EQ(delegate->received[0].second["userInfo"]["code"], "000001");
  EXPECT_DOUBLE_EQ(delegate->received[1].first, 1060);
  const nlohmann::json& n = delegate->received[1].second;
  // This notification was sent without an action text, so the default is expected.
  EXPECT_EQ(n["alertAction"], "查看");
  EXPECT_EQ(n["alertBody"], "平安银行 到价 10.50");
  EXPECT_EQ(n["soundName"], pf::LocalNotification::kDefaultSoundName);
  EXPECT_EQ(n["timeZone"], "Asia/Shanghai");
  EXPECT_TRUE(pf::LocalNotifications::scheduled().empty());

  notifier.sendNotification(1200, "t", "m");
  notifier.cancelAll();
  // Goes to 1560, well past the cancelled fire time of 1200; the count stays at two.
  clock->advance(500);
  EXPECT_EQ(delegate->received.size(), 2u);
  pf::Application::shared().reset();
}

TEST(PausedAnimations, StandStillThenGoOnFromWhereTheyStood) {
  auto clock = pf::installManualClock(100);
  auto view = std::make_shared<pf::View>(pf::Rect{0, 0, 10, 10});
  bool done = false;
  // The curve is linear and x runs from 0 to 100 in one second, so x is 100 times the seconds that
  // count.
  pf::View::animate(
      1.0, 0, pf::AnimationOptions{pf::AnimationOptions::Curve::Linear, false, false},
      [&] {
        view->setFrame(pf::Rect{100, 0, 10, 10});
      },
      [&](bool) { done = true; });
  clock->advance(0.25);
  EXPECT_FLOAT_EQ(view->presentation().frame().x(), 25);
  AnimationHelper::pauseLayer(*view);
  clock->advance(5);
  EXPECT_FLOAT_EQ(view->presentation().frame().x(), 25) << "paused: it stands still";
  EXPECT_FALSE(done) << "the end time passed while paused";
  AnimationHelper::resumeLayer(*view);
  // 0.25 seconds before the pause and 0.5 after it make 75; the five paused seconds are left out.
  clock->advance(0.5);
  EXPECT_FLOAT_EQ(view->presentation().frame().x(), 75);
  EXPECT_FALSE(done);
  // That makes 1.05 seconds of running time, past the end, so the completion has run.
  clock->advance(0.3);
  EXPECT_TRUE(done);
  EXPECT_FALSE(view->hasAnimations());
  EXPECT_FLOAT_EQ(view->presentation().frame().x(), 100);
}

TEST(Sounds, PlayedOnlyWhenSwitchedOnAndFoundInTheBundle) {
  pf::SystemSound::reset();
  const std::string before = pf::Folders::bundle();
  const std::string bundle = pf::files::join(pf::Folders::home(), "bundle");
  pf::files::makeDirs(bundle);
  // The test asks only for the path of the sound, so four bytes will do as its content.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(bundle, "ding.caf"), "RIFF"));
  pf::Folders::setBundle(bundle);
  // Three calls that must leave no trace: sound switched off, file not in the bundle, vibration
  // switched off.
  SoundHelper::playSoundByName("ding", "caf", false);
  SoundHelper::playSoundByName("missing", "caf", true);
  SoundHelper::deviceVibrateWithEnable(false);
  EXPECT_TRUE(pf::SystemSound::played().empty());
  SoundHelper::playSoundByName("ding", "caf", true);
  SoundHelper::deviceVibrateWithEnable(true);
  auto played = pf::SystemSound::played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(pf::SystemSound::pathOf(played[0]), pf::files::join(bundle, "ding.caf"));
  EXPECT_EQ(played[1], 4095u);
  // The bundle folder is shared, so later tests would otherwise look for their files in this one.
  pf::Folders::setBundle(before);
  pf::SystemSound::reset();
}

TEST(OneCallAlerts, ShowOneButtonAndNoDelegate) {
  // The first text is the message here but the title in the next call, so mixed-up arguments would
  // show below.
  NSStringAlertView::showAlertViewWithTitle("请输入代码", "提示");
  NSStringAlertView::showAlertViewWithMessage("标题", "内容");
  auto alerts = pf::AlertView::shownAlerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "请输入代码");
  EXPECT_EQ(alerts[1]->title(), "标题");
  EXPECT_EQ(alerts[1]->message(), "内容");
  for (auto& alert : alerts) {
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    // The one button is an ordinary one, so there is no index for a cancel button.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->delegate(), nullptr);
  }
  // Shown alerts stay listed until dismissed; left there, they would add to the four that the next
  // test counts.
  pf::AlertView::dismissAllSilently();

  pf::Application::shared().reset();
  DeviceHelper::registForRemoteNotification();
  EXPECT_EQ(pf::Application::shared().remoteNotificationTypes(), 7u);
  pf::Application::shared().reset();
}

TEST(OneCallAlerts, CancelButtonReadsTheBundlesTranslationOfOKOrTheKey) {
  const std::string before = pf::Folders::bundle();
  const std::string bundle = pf::files::join(pf::Folders::home(), "bundle-ok");
  pf::files::makeDirs(bundle);
  pf::Folders::setBundle(bundle);
  // Translations are cached, so the cache is emptied whenever the folder or the file in it
  // changes.
  pf::strings::clearCache();
  // No translation file has been written yet, so the key "OK" itself becomes the button's title.
  UIHelpers::showAlertWithTitle("无表");
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(bundle, "Localizable.strings"), "\"OK\" = \"好\";\n"));
  pf::strings::clearCache();
  UIHelpers::showAlertWithTitle("有表");
  UIHelpers::showAlertWithTitleMsg("标题", "内容");
  // A button title given by the caller is shown as it is, without the translation.
  UIHelpers::showAlertWithTitle("自定", "说明", "知道了");
  auto alerts = pf::AlertView::shownAlerts();
  ASSERT_EQ(alerts.size(), 4u);
  struct Expected {
    const char* title;
    const char* message;
    const char* button;
  };
  const Expected expected[] = {
      {"无表", "", "OK"}, {"有表", "", "好"}, {"标题", "内容", "好"}, {"自定", "说明", "知道了"}};
  for (size_t i = 0; i < alerts.size(); ++i) {
    EXPECT_EQ(alerts[i]->title(), expected[i].title);
    EXPECT_EQ(alerts[i]->message(), expected[i].message);
    EXPECT_EQ(alerts[i]->numberOfButtons(), 1);
    ASSERT_EQ(alerts[i]->cancelButtonIndex(), 0) << "the one button is the cancel button";
    EXPECT_EQ(alerts[i]->buttonTitleAtIndex(0), expected[i].button);
    EXPECT_EQ(alerts[i]->delegate(), nullptr);
  }
  pf::AlertView::dismissAllSilently();
  pf::Folders::setBundle(before);
  // Emptied after the folder is put back, or "好" could remain as the translation for later tests.
  pf::strings::clearCache();
}

}  // namespace platform_helpers_test
