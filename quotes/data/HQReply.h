#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "quotes/data/HQRowReader.h"

class HQReplyDocument;

// A quote reply as the converters read it, whichever way it was parsed: a
// JSON tree (the push converters, tests) or a document read straight from
// the reply text (the quote service). A null tree, or a document whose text
// was no JSON object or list, is no reply. The tree or document must
// outlive the view.
class HQReply {
 public:
  HQReply(const nlohmann::json& parsed);  // NOLINT: a parsed tree reads as a reply
  // `httpStatus`: the status the server answered with, 0 when not known.
  explicit HQReply(const HQReplyDocument& document, int httpStatus = 0);
  HQReply(const HQReply&) = delete;
  HQReply& operator=(const HQReply&) = delete;

  bool present() const { return present_; }
  // Why there is no reply: nothing came (no connection), the server
  // answered with an error status, or its text could not be read (no JSON,
  // or far too large). Each is told in its own words.
  enum class Failure { None, NoConnection, ServerStatus, Unreadable };
  Failure failure() const { return failure_; }
  int httpStatus() const { return httpStatus_; }
  // An unreadable reply that was refused for its size.
  bool tooLarge() const { return tooLarge_; }
  // The length of the reply text, when it was read from one.
  size_t textSize() const { return textSize_; }
  // The reply itself; an object's members are its entries.
  const HQRowValue& top() const { return top_; }
  // The member `key` of an object reply (its last value when sent twice),
  // or nullptr.
  const HQCell* member(std::string_view key) const;

  // Calls visit(const HQRowValue&) for each entry of `list`, a list cell of
  // this reply, in order.
  template <class Visit>
  void forEachRow(const HQCell& list, Visit&& visit) const {
    forEachRow(
        list, [](void* context, const HQRowValue& row) { (*static_cast<Visit*>(context))(row); },
        static_cast<void*>(&visit));
  }

 private:
  using Visitor = void (*)(void* context, const HQRowValue& row);
  void forEachRow(const HQCell& list, Visitor visit, void* context) const;
  void readTree(const nlohmann::json& parsed);

  const HQReplyDocument* document_ = nullptr;
  bool present_ = false;
  Failure failure_ = Failure::None;
  int httpStatus_ = 0;
  bool tooLarge_ = false;
  size_t textSize_ = 0;
  std::vector<HQCell> cells_;
  std::vector<std::string_view> keys_;
  HQRowValue top_;
};
