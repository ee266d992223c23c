/*
 * Tests the four picker sheets through their buttons, wheel callbacks and rendered pixels. The
 * fixture gives each test a fixed clock, a 320 × 568 cover view and one recorder that acts as
 * delegate for all four sheet kinds. Most tests confirm or cancel by button identifier and then
 * compare the recorder's list, so both the number and the order of answers count. Two tests add
 * sheets to the cover and read the title line from snapshots, and the last checks frames alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "widgets/DatePicker_iphone.h"
#include "widgets/ItemPicker_iphone.h"
#include "widgets/MutiItemPicker_iphone.h"
#include "widgets/SinglePicker_iphone.h"

namespace picker_sheets_test {

// Records answers as text in arrival order: "pickerId:value" for the list sheets, a formatted date
// for the date sheet, which passes no id.
struct Answers : DatePikerDelegate_iphone,
                 MutiItemPickerDelegate_iphone,
                 ItemPickerDelegate_iphone,
                 SinglePickerDelegate_iphone {
  std::vector<std::string> said;
  void datePikerChooseDate(double date) override { said.push_back(pf::formatDate(date, "yyyy-MM-dd HH:mm")); }
  void mutiItemPikerChooseItemValues(const std::string& values, const std::string& id) override {
    said.push_back(id + ":" + values);
  }
  void itemPikerChooseItem(const ItemPickerItem& item, const std::string& id) override {
    said.push_back(id + ":" + item.value);
  }
  void singlePikerChooseItem(const SingleItemPickerItem& item, const std::string& id) override {
    said.push_back(id + ":" + item.value);
  }
};

// Bundle images are made afresh by each look-up: the same picture has the
// same pixels.
bool samePicture(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  // A null picture matches only another null.
  if (!a || !b) return a == b;
  return a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

// The buttons are found as scripts find them, by their identifiers.
std::shared_ptr<pf::Control> byId(pf::View& root, const std::string& id) {
  // Searches depth first and does not test the root itself; the result is nullptr when nothing
  // matches.
  for (auto& v : root.subviews()) {
    if (v->accessibilityIdentifier() == id) return std::dynamic_pointer_cast<pf::Control>(v);
    if (auto found = byId(*v, id)) return found;
  }
  return nullptr;
}
void tapId(pf::View& root, const std::string& id) {
  auto control = byId(root, id);
  // A fatal assertion leaves only this function: the test is marked failed, but the caller goes on
  // with its next line.
  ASSERT_TRUE(control) << id;
  control->sendActionsForControlEvents(pf::Control::TouchUpInside);
}
void confirm(PickerSheet& sheet) { tapId(sheet, "picker.ok"); }
void cancel(PickerSheet& sheet) { tapId(sheet, "picker.cancel"); }

class Sheets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sheets' present time is fixed at 2023-11-14 22:13:20 UTC, so the date test can expect an
    // exact text.
    pf::installManualClock(1700000000);
    cover = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 568});
    answers = std::make_shared<Answers>();
  }
  std::vector<MutiItemPickerItem> fourItems() {
    return {{"a", "甲", false}, {"b", "乙", false}, {"c", "丙", false}, {"d", "丁", false}};
  }
  std::shared_ptr<pf::View> cover;
  std::shared_ptr<Answers> answers;
};

TEST_F(Sheets, MultiChoiceJoinsTickedValuesInListOrder) {
  auto sheet = MutiItemPicker_iphone::initWithTitle("选择", "m", fourItems(), *cover);
  sheet->setDelegate(answers);
  // Confirming with nothing ticked still answers, with an empty value: the "m:" expected below.
  confirm(*sheet);
  auto tickOf = [&](int row) {
    // The row is asked for anew on each call, with no view to reuse, so the picture checked below
    // reflects the item's state after the taps.
    auto rowView = sheet->viewForRow(*sheet->picker(), row, 0, nullptr);
    return std::dynamic_pointer_cast<pf::Button>(byId(*rowView, "picker.tick." + std::to_string(row)));
  };
  // Ticked from the bottom up, so "b,d" can only come from list order; tick order would give
  // "d,b".
  tickOf(3)->sendActionsForControlEvents(pf::Control::TouchUpInside);
  tickOf(1)->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(samePicture(tickOf(1)->imageForState(pf::Control::Normal), ImageHelper::localImage("stk_added.png")));
  EXPECT_TRUE(samePicture(tickOf(0)->imageForState(pf::Control::Normal), ImageHelper::localImage("stk_add2.png")));
  confirm(*sheet);
  // A tag past the list flips nothing.
  pf::View stray;
  stray.setTag(4);
  sheet->doChooseItem(stray);
  EXPECT_EQ(answers->said, (std::vector<std::string>{"m:", "m:b,d"}));
  // A row past the four items still gets a view, but an empty one.
  EXPECT_EQ(sheet->viewForRow(*sheet->picker(), 9, 0, nullptr)->subviews().size(), 0u);
}

TEST_F(Sheets, ItemSheetAnswersTheRowLastTurnedToOrTheFirst) {
  std::vector<ItemPickerItem> items{{"x", "一"}, {"y", "二"}, {"z", "三"}};
  auto sheet = ItemPicker_iphone::initWithTitle("选择", "i", items, *cover);
  sheet->setDelegate(answers);
  // The wheel has not been turned yet, so this answers the first row, "x".
  confirm(*sheet);
  // Calls the wheel's callback directly, as if it had come to rest on the third row.
  sheet->didSelectRow(*sheet->picker(), 2, 0);
  confirm(*sheet);
  EXPECT_EQ(answers->said, (std::vector<std::string>{"i:x", "i:z"}));
  // Rows run from 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(sheet->titleForRow(*sheet->picker(), 3, 0), std::nullopt);
}

TEST_F(Sheets, SingleSheetAnswersTheSelectedRow) {
  // itemByTitle takes the title before the value, so the second item shows "二" and answers "2".
  auto sheet = SinglePicker_iphone::initWithTitle(
      "选择", "s", {SingleItemPickerItem::itemByTitle("一", "1"), SingleItemPickerItem::itemByTitle("二", "2")},
      *cover);
  sheet->setDelegate(answers);
  sheet->chooseIndex(1);
  confirm(*sheet);
  sheet->chooseIndex(2);  // the item count: nothing changes
  confirm(*sheet);
  EXPECT_EQ(answers->said, (std::vector<std::string>{"s:2", "s:2"}));
  // Past the end this sheet gives an empty title, where the item sheet gives nullopt.
  EXPECT_EQ(sheet->titleForRow(*sheet->picker(), 5, 0), "");
}

TEST_F(Sheets, EmptyListsAndCancelNeverAnswer) {
  auto item = ItemPicker_iphone::initWithTitle("t", "i", {}, *cover);
  auto single = SinglePicker_iphone::initWithTitle("t", "s", {}, *cover);
  auto multi = MutiItemPicker_iphone::initWithTitle("t", "m", fourItems(), *cover);
  auto date = DatePicker_iphone::initWithTitle("t", 1, *cover);
  item->setDelegate(answers);
  single->setDelegate(answers);
  multi->setDelegate(answers);
  date->setDelegate(answers);
  // Only the two sheets with empty lists are confirmed. The multi-choice sheet would answer "m:"
  // even unticked, and the date sheet would answer its date.
  confirm(*item);
  confirm(*single);
  // The element type is spelled out because the four pointers have different types and share only
  // the base class.
  for (PickerSheet* sheet : std::initializer_list<PickerSheet*>{item.get(), single.get(), multi.get(), date.get()}) {
    sheet->showPicker();
    EXPECT_FALSE(sheet->isHidden());
    cancel(*sheet);
    EXPECT_TRUE(sheet->isHidden());
  }
  EXPECT_TRUE(answers->said.empty());
}

TEST_F(Sheets, DateSheetAnswersTheWheelsDateInChinaTime) {
  auto sheet = DatePicker_iphone::initWithTitle("请选择日期", 1, *cover);
  sheet->setDelegate(answers);
  EXPECT_EQ(sheet->datePicker()->mode(), pf::DatePicker::Mode::Date);
  EXPECT_TRUE(sheet->isHidden()) << "built hidden";
  sheet->showPicker();
  confirm(*sheet);
  EXPECT_TRUE(sheet->isHidden());
  // The fixed clock's 22:13 UTC is 06:13 on the next day at UTC+8. The time of day is kept
  // although the wheel is in date mode.
  EXPECT_EQ(answers->said, (std::vector<std::string>{"2023-11-15 06:13"}));
}

// Each sheet's title reads on a white page: the date sheet's white title
// on its own blue band, the list sheets' on their dark veil.
TEST_F(Sheets, EachSheetsTitleReadsOverItsVeilOnAWhitePage) {
  cover->setBackgroundColor(pf::Color::white());
  // The weights add up to 1, so white gives 1 and black 0.
  auto luminance = [](const pf::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  // The darkest and lightest luminance in the title line (44 to 69).
  auto titleInk = [&](const char* png) {
    pf::ImagePtr shot = cover->snapshot();
    shot->writePng(png);
    const float scale = shot->scale();
    // Started at the opposite ends of the range, so the first pixel read replaces both.
    float lo = 1, hi = 0;
    // Points become pixel rows here: at scale 2 the line covers rows 88 to 137.
    for (int y = static_cast<int>(44 * scale); y < static_cast<int>(69 * scale); ++y) {
      for (int x = 0; x < shot->pixelWidth(); ++x) {
        float l = luminance(shot->pixelAt(x, y));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    }
    return std::pair{lo, hi};
  };
  auto date = DatePicker_iphone::initWithTitle("请选择日期", 1, *cover);
  cover->addSubview(date);
  date->showPicker();
  auto [band, light] = titleInk("date_sheet_title.png");
  // A line of one even colour has a spread of 0, so a title that is missing or the same white as
  // its background fails.
  EXPECT_GT(light - band, 0.4f) << "white on the blue band";
  // Taken away so that the next snapshot shows the second sheet over the white page, not over the
  // date sheet.
  date->removeFromSuperview();

  auto single = SinglePicker_iphone::initWithTitle("请选择", "s", {}, *cover);
  cover->addSubview(single);
  single->showPicker();
  auto [veil, ink] = titleInk("single_sheet_title.png");
  EXPECT_GT(ink - veil, 0.4f) << "white on the grey veil";
}

// The date sheet's veil lets the page through; its title line does not: a
// page button lying behind it leaves the line as it is over a bare page.
TEST_F(Sheets, TheDateSheetsTitleHidesThePageBehindIt) {
  cover->setBackgroundColor(pf::Color::white());
  auto date = DatePicker_iphone::initWithTitle("请选择日期", 1, *cover);
  cover->addSubview(date);
  date->showPicker();
  auto titleLine = [&] {
    pf::ImagePtr shot = cover->snapshot();
    const int scale = static_cast<int>(shot->scale());
    std::vector<pf::Color> line;
    for (int y = 44 * scale; y < 69 * scale; ++y) {
      for (int x = 0; x < shot->pixelWidth(); ++x) line.push_back(shot->pixelAt(x, y));
    }
    return line;
  };
  // Must be captured before the button is added, as it is the reference for the comparison.
  const auto bare = titleLine();
  // Spans y 40 to 74, so it lies behind the full height of the title line (44 to 69).
  auto button = pf::Button::make(pf::Button::Type::Custom, pf::Rect{20, 40, 280, 34});
  button->setBackgroundColor(pf::Color::black());
  button->setTitle("选择日期");
  // Index 0 puts the button at the back, below the sheet that is already there.
  cover->insertSubview(button, 0);
  const auto covered = titleLine();
  cover->snapshot()->writePng("date_sheet_over_a_button.png");
  // Compares the colours pixel by pixel, so even a faint trace of the black button fails.
  EXPECT_TRUE(bare == covered) << "the page's button shows through the title line";
}

TEST_F(Sheets, FramedFromTheTopWhateverTheCoverHeight) {
  // At height 300 the buttons, which end at 334, reach past the cover; their frames must stay the
  // same all the same.
  for (float height : {300.0f, 568.0f}) {
    pf::View shortCover(pf::Rect{0, 0, 320, height});
    auto sheet = SinglePicker_iphone::initWithTitle("t", "s", {}, shortCover);
    EXPECT_EQ(sheet->frame(), (pf::Rect{0, 0, 320, height}));
    EXPECT_EQ(sheet->titleLabel()->frame(), (pf::Rect{0, 44, 320, 25}));
    EXPECT_EQ(sheet->picker()->frame(), (pf::Rect{0, 69, 320, 216}));
    EXPECT_EQ(sheet->cancelButton()->frame(), (pf::Rect{3, 290, 155, 44}));
    EXPECT_EQ(sheet->okButton()->frame(), (pf::Rect{162, 290, 155, 44}));
  }
}

}  // namespace picker_sheets_test
