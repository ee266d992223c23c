#include "quotes/data/HQReply.h"

#include "quotes/data/HQReplyDocument.h"

using Json = nlohmann::json;
using Kind = HQCell::Kind;

namespace {

void forEachTreeRow(const HQCell& list, void (*visit)(void* context, const HQRowValue& row), void* context);

}  // namespace

HQReply::HQReply(const Json& parsed) { readTree(parsed); }

HQReply::HQReply(const HQReplyDocument& document) {
  if (const Json* tree = document.tree()) {
    readTree(*tree);
    return;
  }
  present_ = document.present();
  if (!present_) return;
  document_ = &document;
  top_ = document.top();
}

void HQReply::readTree(const Json& parsed) {
  present_ = !parsed.is_null();
  top_.self = hqCell(parsed);
  if (parsed.is_object()) {
    cells_.reserve(parsed.size());
    keys_.reserve(parsed.size());
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
      keys_.push_back(it.key());
      cells_.push_back(hqCell(*it));
    }
  } else if (parsed.is_array()) {
    cells_.reserve(parsed.size());
    for (const Json& entry : parsed) cells_.push_back(hqCell(entry));
  }
  top_.entries = cells_;
  top_.keys = keys_;
}

const HQCell* HQReply::member(std::string_view key) const {
  if (top_.self.kind != Kind::Object) return nullptr;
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
  const Json& rows = *static_cast<const Json*>(list.source);
  std::vector<HQCell> cells;
  std::vector<std::string_view> keys;
  for (const Json& row : rows) {
    cells.clear();
    keys.clear();
    if (row.is_array()) {
      for (const Json& entry : row) cells.push_back(hqCell(entry));
    } else if (row.is_object()) {
      for (auto it = row.begin(); it != row.end(); ++it) {
        keys.push_back(it.key());
        cells.push_back(hqCell(*it));
      }
    }
    visit(context, HQRowValue{hqCell(row), cells, keys});
  }
}

}  // namespace
