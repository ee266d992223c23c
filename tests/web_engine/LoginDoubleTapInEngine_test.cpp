// Two taps on the user centre's login form's 登录, in its own screen with
// the engine: the first logs the person in and the page moves to the user
// centre, whose 退出登录 stands under the same point. The second tap was
// made on the form the person saw: it never logs them out again.
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "shell/MyJuYueViewController.h"
#include "store/StorageUtil.h"
#include "tests/web_engine/EngineTestKit.h"

namespace login_double_tap_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;

class BundlePagesInEngineDoubleTap : public BundlePagesInEngine {
 protected:
  bool until(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, kBound); }
  std::string text(const std::shared_ptr<pf::WebView>& web, const std::string& id) {
    return script(web, "document.getElementById('" + id + "').textContent");
  }
  // The element's box in the document.
  std::optional<pf::Rect> box(const std::shared_ptr<pf::WebView>& web, const std::string& id) {
    return web->page()->rectOfElement(id);
  }
  // A person's tap at a point of the window.
  void tap(pf::Point p) {
    window->sendTouches(pf::TouchPhase::Began, {{1, p}});
    window->sendTouches(pf::TouchPhase::Ended, {{1, p}});
  }
};

TEST_F(BundlePagesInEngineDoubleTap, TwoTapsOnTheLoginFormsButtonLeaveThePersonLoggedIn) {
  auto clock = pf::installManualClock(1700000000);
  struct Case {
    const char* name;
    double apart;    // seconds between the taps, by the run loop's clock
    bool drawnThen;  // the user centre drawn before the second tap
  };
  for (const Case& c : {Case{"at once", 0, false}, Case{"0.3 s apart", 0.3, true}}) {
    SCOPED_TRACE(c.name);
    auto user = std::make_shared<MyJuYueViewController>();
    show(user);
    std::shared_ptr<pf::WebView> web;
    ASSERT_TRUE(until([&] {
      web = std::static_pointer_cast<pf::WebView>(pf::ScriptedSession::findIdentifier(window, "web.usercenter"));
      return web && !web->isLoading() && web->pageBackControl();
    }));
    // Logged out, on the login form, its fields filled as typed.
    script(web, "juyuePages.setValue('login_state', '0')");
    script(web, "document.getElementById('login').click()");
    ASSERT_TRUE(until([&] { return text(web, "title") == "账户登录"; }));
    for (const auto& [field, value] : {std::pair{"account", "10086001"}, std::pair{"password", "123456"}}) {
      script(web, std::string("var f=document.getElementById('") + field + "');f.value='';f.focus()");
      web->insertText(value);
    }
    settlePictures();  // what the person sees: the form
    auto enter = box(web, "enter");
    ASSERT_TRUE(enter);
    web->layoutIfNeeded();
    // Its upper part, where 退出登录 will stand.
    const pf::Point inDocument{enter->midX(), enter->y() + enter->height() / 4};
    const pf::Point at = web->scrollView()->convertPoint(inDocument, nullptr);

    tap(at);
    // The page moves to the user centre, 退出登录 under the point.
    ASSERT_TRUE(until([&] { return text(web, "title") == "我的聚岳"; }));
    auto logout = box(web, "logout");
    ASSERT_TRUE(logout && logout->contains(inDocument)) << "退出登录 does not stand where 登录 was tapped";
    if (c.drawnThen) settlePictures();
    clock->advance(c.apart);
    tap(at);
    settlePictures();

    EXPECT_EQ(text(web, "who"), "您好，资金账号 ****6001 已登录。");
    EXPECT_EQ(text(web, "accountAnswer"), "登录成功，欢迎回来。");
    const auto values = StorageUtil::getItemByKey("htmlData");
    EXPECT_EQ(values.is_object() ? values.value("login_state", "") : "", "1");
    snapshot(std::string("engine_login_double_tap_") + (c.apart > 0 ? "apart" : "at_once"));
  }
}

}  // namespace login_double_tap_in_engine_test
