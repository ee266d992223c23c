#include "platform/webengine/PageFileReach.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/testing/TestHome.h"

namespace pf {
namespace page_file_reach_test {

TEST(PageFileReach, OnlyTheBundlesFilesAndThePagesOwnDocumentAreRead) {
  const std::string place = page_files::canonicalFolder(testing::makeTempHome());
  const std::string bundle = place + "/bundle";
  const std::string docs = Folders::documents();
  ASSERT_TRUE(files::makeDirs(bundle + "/www/plat"));
  ASSERT_TRUE(files::atomicWrite(bundle + "/www/plat/index.html", "page"));
  ASSERT_TRUE(files::atomicWrite(docs + "/userInfo.plist", "secret"));
  // A link inside the bundle that leads out of it.
  std::filesystem::create_directory_symlink(docs, bundle + "/www/out");
  const std::string page = "file://" + bundle + "/www/plat/index.html?key=1#!/more";
  const std::string beside = "file://" + docs + "/page.html";
  struct Case {
    std::string url;
    std::string pageURL;
    bool may;
  };
  const std::vector<Case> cases = {
      {"file://" + bundle + "/www/plat/index.html", page, true},
      {"file://" + bundle + "/www/js/juyue.js?x=1#f", page, true},  // missing, but the bundle's
      {"file://localhost" + bundle + "/www/plat/index.html", page, true},
      {"file://" + bundle + "/www/plat/%69ndex.html", page, true},
      {"FILE://" + bundle + "/www/plat/index.html", page, true},
      {"file://" + docs + "/userInfo.plist", page, false},
      {"file:///etc/passwd", page, false},
      {"FILE:///etc/passwd", page, false},
      {"file://" + bundle + "/www/%2e%2e/%2E%2E/bundle-not", page, false},
      {"file://" + bundle + "/www/..%2f..%2f..%2fbundle-not", page, false},
      {"file://" + bundle + "/www/plat/../../../" + "bundle-evil/a.html", page, false},
      {"file://" + bundle + "-evil/www/a.html", page, false},
      {"file://" + bundle + "/www/out/userInfo.plist", page, false},
      {"file://" + bundle + "/www/out/..%2fDocuments/userInfo.plist", page, false},
      // A URL's own ".." pieces go before the path is opened (the engine
      // writes its URLs so): this one names www/userInfo.plist.
      {"file://" + bundle + "/www/out/../userInfo.plist", page, true},
      {"file://server" + bundle + "/www/plat/index.html", page, false},
      {"file://" + bundle + "/www/plat/index.html%00", page, false},
      {"file:", page, false},
      // The page's own document, wherever it lies; not its neighbours.
      {beside, beside, true},
      {beside + "#top", beside + "#other", true},
      {"file://" + docs + "/userInfo.plist", beside, false},
      // Not files: not this rule's to judge.
      {"http://127.0.0.1:8080/a.html", page, true},
      {"data:text/html,<p>", page, true},
      {"js-invoke://external:callFunction@%5B%5D", page, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_files::mayLoad(c.url, c.pageURL, bundle), c.may) << c.url << " in " << c.pageURL;
  }
  // With no bundle known, no file but the page's own.
  EXPECT_FALSE(page_files::mayLoad("file://" + bundle + "/www/plat/index.html", page, ""));
  EXPECT_TRUE(page_files::mayLoad(beside, beside, ""));
  // The folder is compared as written by canonicalFolder: a trailing
  // separator or a link to it changes nothing.
  std::filesystem::create_directory_symlink(bundle, place + "/linked");
  EXPECT_EQ(page_files::canonicalFolder(place + "/linked/"), bundle);
  EXPECT_TRUE(page_files::mayLoad("file://" + place + "/linked/www/plat/index.html", page, bundle));
  files::remove(place);
}

}  // namespace page_file_reach_test
}  // namespace pf
