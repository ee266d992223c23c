#include "platform/net/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "platform/foundation/Text.h"

namespace pf {
namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Iconv = std::unique_ptr<void, IconvCloser>;

// U+FFFD in UTF-8, without a terminating zero.
constexpr char kReplacement[] = {'\xEF', '\xBF', '\xBD'};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string trimText(std::string_view text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(b, e - b + 1));
}

// iconv reads suffixes such as "//IGNORE" from the name: a charset named by
// a server must be a plain name.
bool isPlainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':'; });
}

Iconv openToUtf8(std::string_view charset) {
  std::string name = lower(charset);
  if (!isPlainCharsetName(name)) return nullptr;
  if (name == "gb2312" || name == "x-gbk" || name == "cp936") name = "gbk";
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return Iconv(cd);
}

// Converts all of `bytes`; iconv answers E2BIG when the output is full, so
// the output grows until everything fits, then the shift state is flushed.
// With `replace`, a byte that is not valid in the charset (or a sequence cut
// short at the end) is written as U+FFFD and skipped; otherwise it fails the
// whole text.
std::optional<std::string> convert(void* cd, std::string_view bytes, bool replace = false) {
  auto* handle = static_cast<iconv_t>(cd);
  // Room for GBK's two bytes becoming UTF-8's three; more is added when a
  // text needs it. A reply of many megabytes is not given twice its size.
  std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t used = 0;
  bool flushing = false;
  for (;;) {
    char* dst = out.data() + used;
    size_t outLeft = out.size() - used;
    size_t rc =
        flushing ? iconv(handle, nullptr, nullptr, &dst, &outLeft) : iconv(handle, &in, &inLeft, &dst, &outLeft);
    int err = errno;
    used = out.size() - outLeft;
    if (rc == static_cast<size_t>(-1)) {
      if (err == E2BIG || (replace && !flushing && outLeft < sizeof kReplacement)) {
        out.resize(out.size() * 2);
      } else if (replace && !flushing && inLeft > 0) {  // EILSEQ, or EINVAL for a truncated sequence
        std::copy_n(kReplacement, sizeof kReplacement, out.data() + used);
        used += sizeof kReplacement;
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      } else {
        return std::nullopt;
      }
    } else if (!flushing) {
      flushing = true;
    } else {
      out.resize(used);
      return out;
    }
  }
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool isLatin1(std::string_view name) {
  std::string n = lower(name);
  return n == "iso-8859-1" || n == "iso8859-1" || n == "latin1" || n == "latin-1" || n == "l1";
}

}  // namespace

std::optional<std::string> decodeText(std::string_view bytes, std::string_view charset) {
  if (isLatin1(charset)) return latin1ToUtf8(bytes);
  Iconv cd = openToUtf8(charset);
  if (!cd) return std::nullopt;
  return convert(cd.get(), bytes);
}

std::string charsetOfContentType(std::string_view contentType) {
  size_t pos = contentType.find(';');
  while (pos != std::string_view::npos) {
    size_t next = contentType.find(';', pos + 1);
    std::string_view param = contentType.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
    size_t eq = param.find('=');
    if (eq != std::string_view::npos && lower(trimText(param.substr(0, eq))) == "charset") {
      std::string value = trimText(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return lower(trimText(value));
    }
    pos = next;
  }
  return {};
}

namespace {

std::optional<std::string> replyText(std::string_view body, std::string_view contentType, bool forceUtf8,
                                     bool replace) {
  std::string charset = forceUtf8 ? std::string("utf-8") : charsetOfContentType(contentType);
  // UTF-8 that is valid is the text itself: one copy, not a conversion into
  // a buffer half as large again (a reply may be many megabytes). The copy
  // has some slack after its end, so a parser that reads in wide steps
  // past the end can read it where it lies instead of copying it again.
  if ((charset == "utf-8" || charset == "utf8") && text::isValidUtf8(body)) {
    std::string text;
    text.reserve(body.size() + kReplyTextSlack);
    text.assign(body);
    return text;
  }
  if (!charset.empty() && !isLatin1(charset)) {
    if (Iconv cd = openToUtf8(charset)) return convert(cd.get(), body, replace);
  }
  return latin1ToUtf8(body);
}

}  // namespace

std::optional<std::string> decodeReplyText(std::string_view body, std::string_view contentType, bool forceUtf8) {
  return replyText(body, contentType, forceUtf8, false);
}

std::string decodeReplyTextReplacing(std::string_view body, std::string_view contentType, bool forceUtf8) {
  return replyText(body, contentType, forceUtf8, true).value_or(std::string());
}

}  // namespace pf
