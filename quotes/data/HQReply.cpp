/*
 * Gives the converters one view of a quote reply, over a JSON tree or over a flat document. A
 * document that fell back to a tree goes through readTree like any parsed tree, so document_ is
 * set only when the cells come from the flat parser. forEachRow chooses its row reader by that
 * pointer.
 */
#include "quotes/data/HQReply.h"

#include "quotes/data/HQReplyDocument.h"

using Json = nlohmann::json;
using Kind = HQCell::Kind;

namespace {

void forEachTreeRow(const HQCell& list, void (*visit)(void* context, const HQRowValue& row), void* context);

// The entries of a tree list or object as cells, an object's keys beside them.
void readEntries(const Json& value, std::vector<HQCell>& cells, std::vector<std::string_view>& keys) {
  if (value.is_object()) {
    cells.reserve(value.size());
    keys.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it) {
      keys.push_back(it.key());
      cells.push_back(hqCell(*it));
    }
  } else if (value.is_array()) {
    cells.reserve(value.size());
    for (const Json& entry : value) cells.push_back(hqCell(entry));
  }
}

}  // namespace

HQReply::HQReply(const Json& parsed) { readTree(parsed); }

HQReply::HQReply(const HQReplyDocument& document, int httpStatus)
    : httpStatus_(httpStatus), textSize_(document.textSize()) {
  if (const Json* tree = document.tree()) {
    readTree(*tree);
    return;
  }
  present_ = document.present();
  if (!present_) {
    // An envelope sent with an error status is read as any other; an error
    // page (or nothing) with one is the server failing, not the network.
    const bool statusFailed = httpStatus != 0 && (httpStatus < 200 || httpStatus >= 300);
    // The status is weighed before the text: an error page with 502 is ServerStatus, empty text
    // with 200 is Unreadable, and only empty text with status 0 is NoConnection.
    if (statusFailed) {
      failure_ = Failure::ServerStatus;
    } else if (document.absence() == HQReplyDocument::Absence::NoText && httpStatus == 0) {
      failure_ = Failure::NoConnection;
    } else {
      failure_ = Failure::Unreadable;
      tooLarge_ = document.absence() == HQReplyDocument::Absence::TooLarge;
    }
    return;
  }
  document_ = &document;
  top_ = document.top();
}

void HQReply::readTree(const Json& parsed) {
  present_ = !parsed.is_null();
  failure_ = present_ ? Failure::None : Failure::NoConnection;
  top_.self = hqCell(parsed);
  readEntries(parsed, cells_, keys_);
  top_.entries = cells_;
  top_.keys = keys_;
}

const HQCell* HQReply::member(std::string_view key) const {
  if (top_.self.kind != Kind::Object) return nullptr;
  // Searched from the back because a flat document keeps both copies of a repeated key: errorNo
  // sent as 0 and then 5 gives 5.
  for (size_t i = top_.keys.size(); i-- > 0;) {
    if (top_.keys[i] == key) return &top_.entries[i];
  }
  return nullptr;
}

void HQReply::forEachRow(const HQCell& list, Visitor visit, void* context) const {
  if (list.kind != Kind::Array) return;
  if (document_) {
    document_->forEachRow(list, visit, context);
  } else {
    forEachTreeRow(list, visit, context);
  }
}

namespace {

void forEachTreeRow(const HQCell& list, void (*visit)(void* context, const HQRowValue& row), void* context) {
  // The cast holds only for list cells made by hqCell, whose source is the Json node itself.
  const Json& rows = *static_cast<const Json*>(list.source);
  std::vector<HQCell> cells;
  std::vector<std::string_view> keys;
  for (const Json& row : rows) {
    // Both vectors are refilled for each row, so a visitor must take what it needs before
    // returning.
    cells.clear();
    keys.clear();
    // A row that is no list or object leaves both empty but is still visited.
    readEntries(row, cells, keys);
    visit(context, HQRowValue{hqCell(row), cells, keys});
  }
}

}  // namespace
