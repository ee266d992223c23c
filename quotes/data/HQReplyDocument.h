#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "quotes/data/HQRowReader.h"

// A quote reply read from its text without building a JSON tree: the reply
// is parsed into a flat document and the converters read its rows and
// entries in place. One reader is reused from reply to reply (its buffers
// grow to the largest reply), so a view of one reply is valid until the
// next read. Not for two threads at once.
//
// A text is accepted exactly as the tree parser of the rest of the system
// accepts it: whatever the flat parser refuses (numbers beyond 64 bits and
// any other text it reads differently) is parsed as a tree instead and read
// from there, and nesting deeper than pf::kMaxJsonDepth is no reply.
class HQReplyDocument {
 public:
  HQReplyDocument();
  ~HQReplyDocument();
  HQReplyDocument(const HQReplyDocument&) = delete;
  HQReplyDocument& operator=(const HQReplyDocument&) = delete;

  // No real reply comes near this size (the whole stock pool is well under
  // 1 MB); a larger text is refused unread, so one odd reply can neither
  // hold the memory of a parsed copy nor reach the screens as a list of
  // hundreds of thousands of rows.
  static constexpr size_t kMaxReplyBytes = size_t{4} << 20;

  // Why a read left no reply.
  enum class Absence {
    None,      // a reply is present
    NoText,    // nothing came (the request failed)
    NotJson,   // a text that is no JSON object or list (an error page)
    TooLarge,  // a text beyond kMaxReplyBytes, not read
  };

  // Reads a reply text. A text that is no JSON object or list is no reply.
  // `slackAfter`: how many bytes of the text's buffer may be read after its
  // end (a string's spare capacity); with enough, the text is read where
  // it lies rather than copied first.
  void read(std::string_view text, size_t slackAfter = 0);
  // No reply, as for a text beyond kMaxReplyBytes: one refused while it
  // came, as soon as it showed its length.
  void readRefused();
  // Lets go of buffers grown for a large reply (a view of the last one
  // goes with them), so a reader kept from reply to reply does not hold the
  // largest one's memory for good.
  void releaseLargeBuffers();

  // What HQReply reads: no reply, the tree the text was parsed into when the
  // flat parser refused it, or the document's top value and its rows.
  bool present() const;
  Absence absence() const;
  // The length of the text last read.
  size_t textSize() const;
  const nlohmann::json* tree() const;
  const HQRowValue& top() const;
  void forEachRow(const HQCell& list, void (*visit)(void* context, const HQRowValue& row), void* context) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
