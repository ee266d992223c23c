/*
 * Reads colour texts and turns colours into the one-point-wide images from which the bar and
 * segmented-control looks are built. Most styling calls write into the platform classes' shared
 * appearance records, so they must run before the controls they are meant to affect are created;
 * one overload styles an existing control directly. The JSON, decimal and page-request helpers
 * need no such order, and the page request takes its key from the random-digit helper.
 */
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

#include <algorithm>
#include <random>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

namespace {

// Bytes outside ASCII fail all three ranges whether char is signed or not, so any byte of a text
// may be passed.
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The version is compared as text, as the looks of the old systems were
// chosen ("10.0" therefore counts as below "7.0").
bool isBeforeSeven() { return pf::Device::systemVersion() < "7.0"; }

// The segmented-control looks of the systems before 7.0, as one record.
pf::SegmentedControl::Appearance segmentLooks(const pf::Color& selectedColor, const pf::Color& normalColor,
                                              const pf::Color& selectedTextColor, const pf::Color& normalTextColor) {
  using Segments = pf::SegmentedControl;
  const pf::ImagePtr selected = TradeCommonUtil::imageWithColor(selectedColor, {1, 29});
  const pf::ImagePtr normal = TradeCommonUtil::imageWithColor(normalColor, {1, 29});
  Segments::Appearance looks;
  looks.backgroundImages = {{Segments::Selected, selected}, {Segments::Normal, normal}};
  // The key is the state on the left, then the state on the right. resetUISegmentControlAppearance
  // erases exactly this pair, so a pair added here has to be added there too.
  looks.dividerImages = {{{Segments::Normal, Segments::Selected}, selected}};
  looks.titleAttributes = {{Segments::Normal, {normalTextColor, pf::Font::systemFont(14)}},
                           {Segments::Selected, {selectedTextColor, pf::Font::systemFont(14)}}};
  return looks;
}

}  // namespace

std::optional<pf::Color> TradeCommonUtil::stringToColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Colour texts come from pages and servers: read them as leniently as the
  // platform did (character 0 unread, each pair as far as it is hexadecimal),
  // stopping only at the end of a short text.
  auto pair = [text](size_t at) {
    int value = 0;
    // The length test must come before text[i], as indexing a string_view past its end is
    // undefined. For "#12", pair(3) starts at the end and returns 0.
    for (size_t i = at; i < at + 2 && i < text.size() && isHexDigit(text[i]); ++i) {
      char c = text[i];
      // Digits sort before letters in ASCII, and | 0x20 folds upper case to lower. "ED" gives 14,
      // then 14 * 16 + 13 = 237.
      value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
  };
  return pf::Color::rgb255(pair(1), pair(3), pair(5));
}

pf::ImagePtr TradeCommonUtil::imageWithColor(const pf::Color& color, pf::Size size) {
  return pf::Image::filled(color, size, 1);
}

void TradeCommonUtil::setUINavigationBarAppearance(const pf::Color& color, float fontSize) {
  const float height = isBeforeSeven() ? 44.0f : 50.0f;
  // Bound by reference so that the assignments below change the shared record; a copy would style
  // nothing.
  pf::NavigationBar::Appearance& look = pf::NavigationBar::appearance();
  look.backgroundImage = imageWithColor(color, {1, height});
  look.titleColor = pf::Color::white();
  look.titleFont = pf::Font::boldSystemFont(fontSize);

  pf::BarButtonItem::Appearance& buttons = pf::BarButtonItem::appearance();
  // A clear image draws nothing, as the empty image did: no bordered
  // background behind item buttons.
  buttons.backgroundImage = imageWithColor(pf::Color::clear(), {1, 1});
  // Buttons stretch a background whole over their bounds, which is what a
  // resizable image without caps does.
  buttons.backButtonBackgroundImage = imageWithColor(color, {1, 40});
  buttons.backButtonTitleOffset = {5, 0};
  buttons.titleFont = pf::Font::systemFont(17);
}

void TradeCommonUtil::setUISegmentControlAppearance(const pf::Color& selectedColor, const pf::Color& normalColor,
                                                    const pf::Color& selectedTextColor,
                                                    const pf::Color& normalTextColor) {
  if (!isBeforeSeven()) return;
  const auto looks = segmentLooks(selectedColor, normalColor, selectedTextColor, normalTextColor);
  pf::SegmentedControl::Appearance& all = pf::SegmentedControl::appearance();
  // Merged entry by entry instead of assigning the whole record, so looks set elsewhere for other
  // states survive.
  for (const auto& [state, image] : looks.backgroundImages) all.backgroundImages[state] = image;
  for (const auto& [states, image] : looks.dividerImages) all.dividerImages[states] = image;
  for (const auto& [state, attributes] : looks.titleAttributes) all.titleAttributes[state] = attributes;
}

void TradeCommonUtil::setUISegmentControlAppearance(pf::SegmentedControl& control, const pf::Color& selectedColor,
                                                    const pf::Color& normalColor, const pf::Color& selectedTextColor,
                                                    const pf::Color& normalTextColor) {
  if (!isBeforeSeven()) return;
  const auto looks = segmentLooks(selectedColor, normalColor, selectedTextColor, normalTextColor);
  // Goes through the control's own setters, which leaves the shared record and other controls as
  // they were.
  for (const auto& [state, image] : looks.backgroundImages) control.setBackgroundImage(image, state);
  for (const auto& [states, image] : looks.dividerImages) control.setDividerImage(image, states.first, states.second);
  for (const auto& [state, attributes] : looks.titleAttributes) control.setTitleTextAttributes(attributes, state);
}

void TradeCommonUtil::resetUISegmentControlAppearance() {
  using Segments = pf::SegmentedControl;
  // There is no version check here: the entries go whatever the system version is now, including
  // ones for these states that other code has set.
  Segments::Appearance& all = Segments::appearance();
  for (uint32_t state : {Segments::Normal, Segments::Selected}) {
    all.backgroundImages.erase(state);
    all.titleAttributes.erase(state);
  }
  all.dividerImages.erase({Segments::Normal, Segments::Selected});
}

void TradeCommonUtil::setExtraCellLineHidden(pf::TableView& table) {
  auto footer = std::make_shared<pf::View>();
  footer->setBackgroundColor(pf::Color::clear());
  table.setTableFooterView(std::move(footer));
}

std::string TradeCommonUtil::stringify(const nlohmann::json& value) {
  // The is_string test has to come first, because get_ref throws on a value of another type.
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) return "";
  if (!value.is_object() && !value.is_array()) {
    pf::log("TradeCommonUtil: stringify takes a dictionary or a list");
    return "";
  }
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json TradeCommonUtil::parseJson(std::string_view text) {
  nlohmann::json value = pf::parseJson(text);
  // The discarded marker is turned into an ordinary null, so callers can't tell broken text from
  // the valid text "null".
  if (value.is_discarded()) return nullptr;
  return value;
}

std::string TradeCommonUtil::newFloat(float x, int32_t decimals) {
  // printf takes a negative precision as missing and would print six decimals, hence the clamp
  // before the call. More than 30 decimals are cut to 30.
  return pf::format("%0.*f", std::clamp(decimals, 0, 30), static_cast<double>(x));
}

int32_t TradeCommonUtil::getRndNumWithCount(int32_t count) {
  // Each thread seeds its own engine once, on its first call, so no lock is needed.
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> digit(0, 9);
  uint32_t number = 0;
  // Unsigned arithmetic makes the overflow a defined wrap. The digits of 4000000000 become
  // -294967296 after the cast, while 0, 0, 4, 2 give just 42. A count of zero or less skips the
  // loop and yields 0.
  for (int32_t i = 0; i < count; ++i) number = number * 10u + digit(engine);
  return static_cast<int32_t>(number);
}

pf::HttpRequest TradeCommonUtil::getWebViewLoadUrl(std::string_view folder, std::string_view page,
                                                   std::string_view suffix) {
  const std::string path = pf::Folders::bundlePath(pf::files::join(std::string(folder), std::string(page) + ".html"));
  // Only the path is escaped. The query and suffix are added afterwards so that their "?" and "#"
  // keep their meaning in the URL.
  std::string url = "file://" + pf::escapeUrl(path);
  // The key must precede the suffix: everything after a "#" belongs to the fragment, and a key
  // placed there would no longer be part of the query.
  url += pf::format("?key=%d", getRndNumWithCount(10));
  url += suffix;
  pf::HttpRequest request = pf::HttpRequest::get(std::move(url));
  request.timeoutSeconds = 10;
  return request;
}
