/*
 * Checks the row limit of BaseDataManager and the picture record ImageStore against the shared
 * ObjectStore. Rows are read back through the store, so the tests see what was really persisted
 * and in which order.
 */
#include "store/BaseDataManager.h"

#include <gtest/gtest.h>

#include "store/ImageStore.h"

namespace base_data_manager_test {

std::shared_ptr<ImageStore> record(const std::string& url) {
  auto r = std::make_shared<ImageStore>();
  r->setUrl(url);
  return r;
}

std::vector<std::string> storedUrls() {
  std::vector<std::string> urls;
  for (auto& r : ObjectStore::shared().all<ImageStore>()) urls.push_back(r->url());
  return urls;
}

TEST(BaseDataManagerLimit, OverTheLimitTheOlderHalfGoesFirst) {
  BaseDataManager manager;
  for (const char* url : {"u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9", "u10", "u11"}) {
    manager.saveObjOnDB(*record(url), 100);
  }
  // 11 rows exceed 10, so 11 / 2 = 5 rows go, u1 to u5; the six left and the new one make 7.
  manager.saveObjOnDB(*record("new"), 10);
  EXPECT_EQ(storedUrls(), (std::vector<std::string>{"u6", "u7", "u8", "u9", "u10", "u11", "new"}));

  // At the limit it only saves.
  BaseDataManager().saveObjOnDB(*record("a"), 7);
  // The count equals the limit here, 8 against 8, and only a greater count trims.
  BaseDataManager().saveObjOnDB(*record("b"), 8);
  EXPECT_EQ(ObjectStore::shared().count<ImageStore>(), 9);
}

TEST(BaseDataManagerLimit, DeletesAndUpdatesTheObjectItWasGiven) {
  BaseDataManager manager;
  auto a = record("a"), b = record("b");
  manager.saveObjOnDB(*a, 10);
  manager.saveObjOnDB(*b, 10);
  a->setUrl("a2");
  // Saving an object already stored rewrites its row instead of adding a second one.
  manager.saveObjOnDB(*a, 10);
  manager.deleteObjOnDB(*b);
  EXPECT_EQ(storedUrls(), (std::vector<std::string>{"a2"}));
}

TEST(ImageStoreRecords, KeepPicturesAsPngAndSurviveUnreadableBytes) {
  ImageStore r;
  r.setUrl("http://x/p.png");
  r.setImage(pf::Image::filled(pf::Color::blue(), {3, 2}));
  ASSERT_TRUE(ObjectStore::shared().save(r));
  auto back = ImageStore::findByUrl("http://x/p.png");
  ASSERT_TRUE(back && back->image());
  // The far corner of the 3 by 2 picture.
  EXPECT_EQ(back->image()->pixelAt(2, 1), pf::Color::blue());

  ImageStore broken;
  broken.setColumn("image", std::string("not a png"));
  EXPECT_EQ(broken.image(), nullptr);
}

}  // namespace base_data_manager_test
