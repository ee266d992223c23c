#include "store/StorageUtil.h"

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"

namespace storage_util_test {

// What another process would read from the store's file right now.
nlohmann::json onDisk(const std::string& key) {
  pf::UserDefaults fresh(pf::UserDefaults::standard().path());
  return fresh.object(key);
}

TEST(StorageUtil, EverySetIsOnDiskAtOnce) {
  const nlohmann::json htmlData = {{"login_state", "1"}, {"page", {{"step", 3}}}};
  StorageUtil::setItemWithKey("htmlData", htmlData);
  StorageUtil::setItemWithKey("phone", "13912345678");
  StorageUtil::setBool("everLaunched", true);
  EXPECT_EQ(onDisk("htmlData"), htmlData);
  EXPECT_EQ(onDisk("phone"), "13912345678");
  EXPECT_EQ(onDisk("everLaunched"), true);
  EXPECT_EQ(StorageUtil::getItemByKey("htmlData"), htmlData);
  EXPECT_TRUE(StorageUtil::getBool("everLaunched"));

  StorageUtil::removeItem("phone");
  EXPECT_TRUE(StorageUtil::getItemByKey("phone").is_null());
  EXPECT_TRUE(onDisk("phone").is_null());
  // A null value removes the key as well.
  StorageUtil::setItemWithKey("htmlData", nullptr);
  EXPECT_TRUE(onDisk("htmlData").is_null());
}

TEST(StorageUtil, MissingKeysAndEmptyKeys) {
  EXPECT_TRUE(StorageUtil::getItemByKey("never").is_null());
  EXPECT_FALSE(StorageUtil::getBool("never"));
  EXPECT_TRUE(StorageUtil::loadCustomObjectWithKey("never").is_null());
  StorageUtil::setItemWithKey("", "x");
  EXPECT_TRUE(StorageUtil::getItemByKey("").is_null());
  StorageUtil::clearAll();  // removes nothing
  StorageUtil::setItemWithKey("kept", 1);
  StorageUtil::clearAll();
  EXPECT_EQ(StorageUtil::getItemByKey("kept"), 1);
}

TEST(StorageUtil, CustomObjectsTravelAsArchivedData) {
  const nlohmann::json session = {{"fund_account", "1001"}, {"client_name", "张三"}, {"branch_no", 8}};
  StorageUtil::saveCustomObject("userInfo", session);
  EXPECT_TRUE(pf::UserDefaults::standard().data("userInfo").has_value());  // stored as data
  EXPECT_EQ(StorageUtil::loadCustomObjectWithKey("userInfo"), session);
  pf::UserDefaults fresh(pf::UserDefaults::standard().path());
  EXPECT_TRUE(fresh.data("userInfo").has_value());
  // Data that is no archive, and values that are no data, give nothing.
  pf::UserDefaults::standard().setData("junk", "\x01\x02not json");
  EXPECT_TRUE(StorageUtil::loadCustomObjectWithKey("junk").is_null());
  StorageUtil::setItemWithKey("text", "plain");
  EXPECT_TRUE(StorageUtil::loadCustomObjectWithKey("text").is_null());
  // Text that is not UTF-8 is kept with replacement characters, the rest
  // as it was, instead of ending the process.
  StorageUtil::saveCustomObject("odd", {{"name", "ok\xff\xfe"}, {"n", 1}});
  EXPECT_EQ(StorageUtil::loadCustomObjectWithKey("odd"), nlohmann::json({{"name", "ok\uFFFD\uFFFD"}, {"n", 1}}));
}

}  // namespace storage_util_test
