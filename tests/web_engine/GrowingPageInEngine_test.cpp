// A page that grows after it loaded (its script adds a block and a
// picture once asked, as a page does when a reply comes) scrolls to its
// new end in the web view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/Image.h"
#include "tests/web_engine/EngineTestKit.h"

namespace growing_page_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;
namespace files = pf::files;

// One screen high at first; grow() adds 900 points of text and a picture
// of 300 points whose height the page only knows once it has come, then
// the end line.
constexpr const char* kGrowingPage = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<style>body{margin:0;font-family:sans-serif;background:#F2F5F8;color:#333}
header{background:#1199ED;color:#FFF;padding:12px 16px;font-size:18px}
p{margin:0;padding:10px 16px;font-size:15px}
#more{height:900px;background:linear-gradient(#F2F5F8,#C9DDF0)}
img{display:block}</style></head>
<body><header>资讯</header><p>第一屏</p><div id="content"></div>
<script>
  function grow() {
    setTimeout(function () {
      var content = document.getElementById("content");
      var more = document.createElement("div");
      more.id = "more";
      more.textContent = "更多内容";
      content.appendChild(more);
      var picture = document.createElement("img");
      picture.id = "picture";
      picture.src = "tall.png";
      content.appendChild(picture);
      var end = document.createElement("p");
      end.id = "end";
      end.textContent = "页尾";
      content.appendChild(end);
    }, 0);
    return "asked";
  }
</script></body></html>)html";

class BundlePagesInEngineGrowingPage : public BundlePagesInEngine {
 protected:
  void SetUp() override {
    BundlePagesInEngine::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string folder = files::join(pf::Folders::home(), "growing");
    ASSERT_TRUE(files::makeDirs(folder));
    ASSERT_TRUE(files::atomicWrite(files::join(folder, "page.html"), kGrowingPage));
    auto tall = pf::Image::fromPixels(320, 300, std::vector<uint32_t>(320 * 300, 0xFF2E7D32));
    ASSERT_TRUE(tall && tall->writePng(files::join(folder, "tall.png")));
    // The page and its picture are the bundle: pages read no file beyond it.
    pf::Folders::setBundle(folder);
    page = "file://" + files::join(folder, "page.html");
    screen = std::make_shared<pf::ViewController>();
    web = std::make_shared<pf::WebView>(pf::Rect{0, 20, 320, 460});
    screen->view()->addSubview(web);
    show(screen);
  }
  void TearDown() override {
    pf::Folders::setBundle("");
    BundlePagesInEngine::TearDown();
  }
  // The furthest the web view scrolls.
  float scrollLimit() {
    web->layoutIfNeeded();
    auto scroll = web->scrollView();
    return scroll->contentSize().height - scroll->bounds().height();
  }

  std::string page;
  std::shared_ptr<pf::ViewController> screen;
  std::shared_ptr<pf::WebView> web;
};

TEST_F(BundlePagesInEngineGrowingPage, APageThatGrowsAfterItLoadedScrollsToItsNewEnd) {
  web->loadRequest(pf::HttpRequest::get(page));
  waitForLoad(web, "typeof grow==='function'&&document.readyState==='complete'");
  EXPECT_LT(scrollLimit(), 100);  // about one screen
  // The page's text is there once its picture shows the document.
  settlePictures();
  EXPECT_TRUE(web->rectOfText("第一屏"));
  EXPECT_FALSE(web->rectOfText("页尾"));

  ASSERT_EQ(script(web, "grow()"), "asked");
  // The block comes first and the picture's height later; the web view
  // follows both, until it scrolls exactly as far as the document reaches.
  std::string height;
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        height = script(web, "document.getElementById('picture').complete?document.documentElement.scrollHeight:''");
        return !height.empty() && std::abs(scrollLimit() - (std::stof(height) - web->bounds().height())) < 1;
      },
      kBound))
      << "the document is " << height << " points high, the web view scrolls " << scrollLimit();
  EXPECT_GT(std::stof(height), 1300);

  scrollTo(web, "end");
  EXPECT_EQ(web->scrollView()->contentOffset().y, scrollLimit());
  // Drawn as it is now, so its text is there (a script after the picture
  // would ask for another).
  snapshot("engine_grown_page_end");
  auto end = web->rectOfText("页尾");
  ASSERT_TRUE(end);
  // Whole, at the bottom of the view.
  EXPECT_NEAR(end->maxY(), web->bounds().height(), 1);
  EXPECT_GT(end->height(), 30);
}

// An answer that a script writes at the bottom of the view and brings into
// view (scrollIntoView, as the account page does with each answer) is
// shown whole: the web view scrolls, as the document is drawn whole and its
// own scrolling moves nothing a person sees.
TEST_F(BundlePagesInEngineGrowingPage, AnElementThePageBringsIntoViewIsScrolledToWhole) {
  web->loadRequest(pf::HttpRequest::get(page));
  waitForLoad(web, "typeof grow==='function'&&document.readyState==='complete'");
  ASSERT_EQ(script(web, "grow()"), "asked");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return scrollLimit() > 600; }, kBound));
  EXPECT_EQ(web->scrollView()->contentOffset().y, 0);

  // Just far enough for "nearest": the end line at the view's bottom.
  script(web, "document.getElementById('end').scrollIntoView({block: 'nearest'}), 'ok'");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return web->scrollView()->contentOffset().y > 0; }, kBound));
  settlePictures();
  auto end = web->rectOfText("页尾");
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->maxY(), web->bounds().height(), 1);

  // To the top for "start"; the offset stays within what the view scrolls.
  script(web, "document.getElementById('more').scrollIntoView(true), 'ok'");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        auto more = web->rectOfText("更多内容");
        return more && more->minY() < 5;
      },
      kBound));
  EXPECT_LE(web->scrollView()->contentOffset().y, scrollLimit());
}

}  // namespace growing_page_in_engine_test
