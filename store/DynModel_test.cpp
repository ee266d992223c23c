/*
 * Checks DynModel as a container: replacing its content, direct access to the inner dictionary,
 * copying through a subclass and archiving. Bean stands for a typical subclass that overrides
 * makeEmpty().
 */
#include "store/DynModel.h"

#include <gtest/gtest.h>

namespace dyn_model_test {

using Json = nlohmann::json;

// Counts its constructions, so a test can tell that a copy was made through makeEmpty() and not by
// duplicating the object.
class Bean : public DynModel {
 public:
  Bean() { ++constructed; }
  int extra = 0;  // a field beside the dictionary: copies do not take it
  static inline int constructed = 0;

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<Bean>(); }
};

TEST(DynModelTest, SetDictionaryReplacesAllOrNothing) {
  DynModel model;
  model.setString("a", "x");
  model.setDictionary(Json::object());
  model.setDictionary(Json());  // absent
  EXPECT_EQ(model.getStringWithKey("x"), "a");

  // Three pairs go in and two remain, as the null one is dropped; "x" from before is gone as well.
  model.setDictionary({{"y", "1"}, {"gone", nullptr}, {"n", 2.5}});
  EXPECT_EQ(model.count(), 2);
  EXPECT_FALSE(model.dictionary().contains("x"));
  EXPECT_FALSE(model.dictionary().contains("gone"));
  EXPECT_EQ(model.getObjectWithKey("n"), Json(2.5)) << "values are stored unchanged";

  // Here the argument refers to the very object being replaced.
  model.setDictionary(model.dictionary());  // its own dictionary
  EXPECT_EQ(model.count(), 2);
}

TEST(DynModelTest, DictionaryIsTheInnerMapItself) {
  DynModel model;
  model.dictionary()["stkcode"] = "600000";
  EXPECT_EQ(model.getStringWithKey("stkcode"), "600000");
  model.setFloat(10.5f, "curpri");
  // Keys come back sorted, although "stkcode" was set first.
  EXPECT_EQ(model.allKeys(), (std::vector<std::string>{"curpri", "stkcode"}));
  EXPECT_EQ(model.allValues().size(), 2u);
  model.clearAll();
  EXPECT_EQ(model.count(), 0);
}

TEST(DynModelTest, CopyKeepsClassAndIsIndependent) {
  Bean bean;
  bean.extra = 5;
  bean.setString("abc", "name");
  bean.setFloat(1.5f, "pri");
  // The counter is static and runs across tests, so only the difference matters.
  int before = Bean::constructed;
  auto copy = bean.copy();
  EXPECT_EQ(Bean::constructed, before + 1) << "the copy runs the subclass's construction";
  auto copiedBean = std::dynamic_pointer_cast<Bean>(copy);
  ASSERT_NE(copiedBean, nullptr);
  // The copy has the default 0 and not 5, because only the dictionary is carried over.
  EXPECT_EQ(copiedBean->extra, 0);
  EXPECT_EQ(copy->dictionary(), bean.dictionary());

  copy->setString("changed", "name");
  EXPECT_EQ(bean.getStringWithKey("name"), "abc");
  EXPECT_NE(&copy->dictionary(), &bean.dictionary());
  EXPECT_NE(std::dynamic_pointer_cast<Bean>(bean.mutableCopy()), nullptr);

  DynModel empty;
  EXPECT_EQ(empty.copy()->count(), 0);
}

TEST(DynModelTest, ArchiveRoundTrip) {
  DynModel model;
  model.setString("浦发银行", "stkname");
  model.setFloat(7.77f, "curpri");
  model.setInt(-3, "n");
  // A null set directly is kept, and the archive must return it too, since decoding does not pass
  // through setDictionary().
  model.setObject(nullptr, "placeholder");
  Json coder = Json::object();
  model.encodeWithCoder(coder);
  ASSERT_TRUE(coder.contains("DynModel_innerMap"));
  auto decoded = DynModel::initWithCoder(coder);
  EXPECT_EQ(decoded->dictionary(), model.dictionary());
  // The float is stored as a double and must narrow back to exactly the same float.
  EXPECT_EQ(decoded->getFloatWithKey("curpri"), 7.77f);

  EXPECT_EQ(DynModel::initWithCoder(Json::array())->count(), 0) << "a foreign archive gives an empty model";
}

}  // namespace dyn_model_test
