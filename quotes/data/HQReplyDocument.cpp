// The only file that reads replies with simdjson: its header is heavy, and
// nothing else needs it.
#include "quotes/data/HQReplyDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/foundation/Json.h"

using Json = nlohmann::json;
using Kind = HQCell::Kind;
namespace dom = simdjson::dom;

namespace {

Json treeOfElement(dom::element element) {
  switch (element.type()) {
    case dom::element_type::ARRAY: {
      Json list = Json::array();
      for (dom::element entry : dom::array(element)) list.push_back(treeOfElement(entry));
      return list;
    }
    case dom::element_type::OBJECT: {
      Json object = Json::object();
      // A key sent twice keeps its last value, as in a parsed tree.
      for (dom::key_value_pair member : dom::object(element))
        object[std::string(member.key)] = treeOfElement(member.value);
      return object;
    }
    case dom::element_type::INT64: {
      int64_t whole = int64_t(element);
      // The tree parser keeps non-negative integers unsigned.
      return whole >= 0 ? Json(static_cast<uint64_t>(whole)) : Json(whole);
    }
    case dom::element_type::UINT64:
      return uint64_t(element);
    case dom::element_type::DOUBLE:
      return double(element);
    case dom::element_type::STRING:
      return std::string(std::string_view(element));
    case dom::element_type::BOOL:
      return bool(element);
    case dom::element_type::NULL_VALUE:
      return nullptr;
  }
  return nullptr;
}

Json treeOfSource(const void* source) { return treeOfElement(*static_cast<const dom::element*>(source)); }

// The tape keeps counts up to 0xFFFFFF; a larger list is counted.
template <class Container>
size_t entriesOf(const Container& container) {
  size_t count = container.size();
  if (count < 0xFFFFFF) return count;
  count = 0;
  for (auto it = container.begin(); it != container.end(); ++it) ++count;
  return count;
}

// `element` must stay where it is while the cell is used. The document has
// been checked whole, so each value is read as the kind its tape says.
// Flattened, and written in place: simdjson's getters that are not inlined,
// and a cell put together on the stack and then copied, go through memory
// in pieces and stall every read on a store to load forwarding.
[[gnu::flatten]] void readCell(HQCell& cell, const dom::element& element) {
  switch (element.type()) {
    case dom::element_type::ARRAY:
      cell.kind = Kind::Array;
      cell.size = entriesOf(element.get_array().value_unsafe());
      cell.source = &element;
      cell.makeTree = &treeOfSource;
      break;
    case dom::element_type::OBJECT:
      cell.kind = Kind::Object;
      cell.size = entriesOf(element.get_object().value_unsafe());
      cell.source = &element;
      cell.makeTree = &treeOfSource;
      break;
    case dom::element_type::INT64:
      cell.kind = Kind::Int;
      cell.whole = element.get_int64().value_unsafe();
      break;
    case dom::element_type::UINT64:
      cell.kind = Kind::Uint;
      cell.unsignedWhole = element.get_uint64().value_unsafe();
      break;
    case dom::element_type::DOUBLE:
      cell.kind = Kind::Float;
      cell.real = element.get_double().value_unsafe();
      break;
    case dom::element_type::STRING:
      cell.kind = Kind::String;
      cell.string = element.get_string().value_unsafe();
      break;
    case dom::element_type::BOOL:
      cell.kind = Kind::Bool;
      cell.flag = element.get_bool().value_unsafe();
      break;
    case dom::element_type::NULL_VALUE:
      break;
  }
}

HQCell cellOf(const dom::element& element) {
  HQCell cell;
  readCell(cell, element);
  return cell;
}

// The entries of a list or an object, one level deep, with the elements
// their cells point at.
struct Level {
  std::vector<dom::element> elements;
  std::vector<HQCell> cells;
  std::vector<std::string_view> keys;

  void clear() {
    elements.clear();
    cells.clear();
    keys.clear();
  }

  [[gnu::flatten]] void read(const dom::element& value) {
    clear();
    if (value.type() == dom::element_type::ARRAY) {
      dom::array list = value.get_array().value_unsafe();
      // Reserved first: a cell points at its element, which must not move.
      elements.reserve(entriesOf(list));
      for (dom::element entry : list) readCell(cells.emplace_back(), elements.emplace_back(entry));
    } else if (value.type() == dom::element_type::OBJECT) {
      dom::object object = value.get_object().value_unsafe();
      elements.reserve(entriesOf(object));
      for (dom::key_value_pair member : object) {
        keys.push_back(member.key);
        readCell(cells.emplace_back(), elements.emplace_back(member.value));
      }
    }
  }
};

}  // namespace

struct HQReplyDocument::Impl {
  dom::parser parser;
  dom::element root;
  bool present = false;
  Absence absence = Absence::NoText;
  size_t textSize = 0;
  std::optional<Json> tree;
  Level top;
  HQRowValue topValue;
  // The row being visited and its entries.
  dom::element row;
  Level entries;
};

HQReplyDocument::HQReplyDocument() : impl_(std::make_unique<Impl>()) {}

HQReplyDocument::~HQReplyDocument() = default;

void HQReplyDocument::read(std::string_view text, size_t slackAfter) {
  Impl& d = *impl_;
  d.present = false;
  d.absence = Absence::NoText;
  d.textSize = text.size();
  d.tree.reset();
  d.top.clear();
  d.topValue = HQRowValue{};
  // No text (no reply) is no JSON; simdjson must not be handed a null buffer.
  if (text.empty()) return;
  d.absence = Absence::TooLarge;
  if (text.size() > kMaxReplyBytes) return;
  d.absence = Absence::NotJson;
  if (text.size() > d.parser.capacity() || d.parser.max_depth() != pf::kMaxJsonDepth) {
    if (d.parser.allocate(std::max(text.size(), d.parser.capacity()), pf::kMaxJsonDepth) != simdjson::SUCCESS) {
      return;
    }
  }
  const bool inPlace = slackAfter >= simdjson::SIMDJSON_PADDING;
  simdjson::error_code error = d.parser.parse(text.data(), text.size(), !inPlace).get(d.root);
  if (error == simdjson::DEPTH_ERROR) return;
  if (error != simdjson::SUCCESS) {
    Json parsed = pf::parseJson(text);
    if (parsed.is_object() || parsed.is_array()) {
      d.tree = std::move(parsed);
      d.present = true;
      d.absence = Absence::None;
    }
    return;
  }
  if (d.root.type() != dom::element_type::ARRAY && d.root.type() != dom::element_type::OBJECT) return;
  d.present = true;
  d.absence = Absence::None;
  d.top.read(d.root);
  d.topValue = HQRowValue{cellOf(d.root), d.top.cells, d.top.keys};
}

void HQReplyDocument::readRefused() {
  read({});
  impl_->absence = Absence::TooLarge;
}

void HQReplyDocument::releaseLargeBuffers() {
  // The parser's buffers take several times the text's size; those of
  // everyday replies (some tens of kilobytes) are kept.
  constexpr size_t kKeptCapacity = size_t{256} << 10;
  Impl& d = *impl_;
  if (d.parser.capacity() <= kKeptCapacity && !d.tree) return;
  read({});
  d.parser = dom::parser();
  d.top = Level();
  d.entries = Level();
}

bool HQReplyDocument::present() const { return impl_->present; }

HQReplyDocument::Absence HQReplyDocument::absence() const { return impl_->absence; }

size_t HQReplyDocument::textSize() const { return impl_->textSize; }

const Json* HQReplyDocument::tree() const { return impl_->tree ? &*impl_->tree : nullptr; }

const HQRowValue& HQReplyDocument::top() const { return impl_->topValue; }

void HQReplyDocument::forEachRow(const HQCell& list, void (*visit)(void* context, const HQRowValue& row),
                                 void* context) const {
  if (list.kind != Kind::Array || list.makeTree != &treeOfSource) return;
  Impl& d = *impl_;
  for (dom::element row : dom::array(*static_cast<const dom::element*>(list.source))) {
    d.row = row;
    d.entries.read(d.row);
    visit(context, HQRowValue{cellOf(d.row), d.entries.cells, d.entries.keys});
  }
}
