#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

#include <algorithm>
#include <random>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::optional<pf::Color> TradeCommonUtil::stringToColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Only "#RRGGBB": the old reader took seven characters of any text, so a
  // short one read past its end.
  if (text.size() != 7 || text[0] != '#' || !std::all_of(text.begin() + 1, text.end(), isHexDigit)) {
    pf::log(pf::format("TradeCommonUtil: \"%.*s\" is not a #RRGGBB colour",
                       static_cast<int>(std::min<size_t>(text.size(), 32)), text.data()));
    return fallbackColor();
  }
  return pf::Color::fromHex(text).value_or(fallbackColor());
}

pf::ImagePtr TradeCommonUtil::imageWithColor(const pf::Color& color, pf::Size size) {
  return pf::Image::filled(color, size, 1);
}

void TradeCommonUtil::setUINavigationBarAppearance(const pf::Color& color, float fontSize) {
  // The version is compared as text, as the bars of the old systems were.
  const float height = pf::Device::systemVersion() < "7.0" ? 44.0f : 50.0f;
  pf::NavigationBar::Appearance& look = pf::NavigationBar::appearance();
  look.backgroundImage = imageWithColor(color, {1, height});
  look.titleColor = pf::Color::white();
  look.titleFont = pf::Font::boldSystemFont(fontSize);
}

void TradeCommonUtil::setExtraCellLineHidden(pf::TableView& table) {
  auto footer = std::make_shared<pf::View>();
  footer->setBackgroundColor(pf::Color::clear());
  table.setTableFooterView(std::move(footer));
}

std::string TradeCommonUtil::stringify(const nlohmann::json& value) {
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) return "";
  if (!value.is_object() && !value.is_array()) {
    pf::log("TradeCommonUtil: stringify takes a dictionary or a list");
    return "";
  }
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json TradeCommonUtil::parseJson(std::string_view text) {
  nlohmann::json value = pf::parseJson(text);
  if (value.is_discarded()) return nullptr;
  return value;
}

std::string TradeCommonUtil::newFloat(float x, int32_t decimals) {
  return pf::format("%0.*f", std::clamp(decimals, 0, 30), static_cast<double>(x));
}

int32_t TradeCommonUtil::getRndNumWithCount(int32_t count) {
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> digit(0, 9);
  uint32_t number = 0;
  for (int32_t i = 0; i < count; ++i) number = number * 10u + digit(engine);
  return static_cast<int32_t>(number);
}

pf::HttpRequest TradeCommonUtil::getWebViewLoadUrl(std::string_view folder, std::string_view page,
                                                   std::string_view suffix) {
  const std::string path = pf::Folders::bundlePath(pf::files::join(std::string(folder), std::string(page) + ".html"));
  std::string url = "file://" + pf::escapeUrl(path);
  url += pf::format("?key=%d", getRndNumWithCount(10));
  url += suffix;
  pf::HttpRequest request = pf::HttpRequest::get(std::move(url));
  request.timeoutSeconds = 10;
  return request;
}
