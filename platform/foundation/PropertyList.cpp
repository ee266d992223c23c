/*
 * Converts XML property lists to JSON values and back, and keeps them in files. Reading lets
 * pugixml build a tree, steps inside a plist wrapper and has Reader recurse through the elements
 * until the first error; writing appends recursively to one Writer and logs what escape had to
 * replace. Data and dates travel as one-key objects, and dictionaries that merely look like them
 * gain a "$" on reading and lose it on writing. A store that cannot be understood is copied aside
 * before its caller gets an empty dictionary.
 */
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <pugixml.hpp>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf::plist {

using nlohmann::json;

namespace {

constexpr char kDataKey[] = "$data";
constexpr char kDateKey[] = "$date";
// Deeper nesting than any real property list; stops a hostile file from
// exhausting the stack.
constexpr int kMaxDepth = 256;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Unlike std::isspace this does not depend on the locale and accepts negative char values, which
// bytes of UTF-8 text can be.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// "2015-03-02T02:00:00Z", the property-list date form (UTC, whole seconds,
// years 0000 to 9999).
constexpr double kFirstDate = -62167219200;  // 0000-01-01T00:00:00Z
constexpr double kLastDate = 253402300799;   // 9999-12-31T23:59:59Z

// Matches the text against the shape character by character before converting anything, so num()
// below can assume plain digits. "2015-03-02T02:00:00Z" gives 1425261600; "2015-+3-02T02:00:00Z"
// fails at the plus sign.
std::optional<double> parseIsoDate(std::string_view text) {
  text = trim(text);
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  // The offsets are positions in shape: the month starts at 5, the hour at 11.
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2015 is stored as 115 and 2.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm takes the fields as UTC; mktime would shift them by the local time zone.
  return static_cast<double>(timegm(&tm));
}

std::string isoDate(double seconds) {
  // std::clamp would let a NaN through, and the cast below has no defined result for one.
  if (std::isnan(seconds)) seconds = 0;
  // Clamping comes before the cast, which is undefined for a double outside the range of time_t,
  // and keeps the year at the four digits parseIsoDate requires. Rounding down instead of towards
  // zero puts -0.5 in the second before the epoch, 1969-12-31T23:59:59Z.
  seconds = std::clamp(std::floor(seconds), kFirstDate, kLastDate);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return pf::format("%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min, tm.tm_sec);
}

// One element's text can be spread over several nodes: "a&lt;b <![CDATA[<raw>]]>" is a text node
// "a<b " followed by a CDATA node "<raw>", joined here to "a<b <raw>".
std::string textOf(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
  }
  return out;
}

// How many "$" stand before "data" or "date" in a key that is nothing
// else; 0 for any other key. A dictionary of one such key (the user's own,
// or a "$data" that is no Base64) is kept apart from data and dates: its
// JSON form carries one "$" more than the property list.
size_t dollarsBeforeTypeName(std::string_view key) {
  // "$$data" gives 2, "data" gives 0, and a key of dollars alone finds no other character and
  // gives 0.
  size_t dollars = key.find_first_not_of('$');
  if (dollars == std::string_view::npos) return 0;
  std::string_view rest = key.substr(dollars);
  return rest == "data" || rest == "date" ? dollars : 0;
}

// Turns one element and what it contains into JSON. After a failure the output may be half built,
// so parse hands it on only when value() returned true.
struct Reader {
  std::string error;

  // Returns false so that a caller can report and leave in one statement. The first reason is
  // kept.
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  // The root is at depth 0 and each dict or array adds one, so depth 256 is still read and 257 is
  // refused.
  bool value(const pugi::xml_node& node, json& out, int depth) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    std::string_view name = node.name();
    if (name == "dict") {
      out = json::object();
      pugi::xml_node child = node.first_child();
      for (; child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "key") return fail("<dict> entry without <key>");
        std::string key = textOf(child);
        pugi::xml_node v = child.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v) return fail("<key>" + key + "</key> without a value");
        json item;
        if (!value(v, item, depth + 1)) return false;
        // A key that occurs twice keeps its last value.
        out[key] = std::move(item);
        // Continues from the value, so the loop's next step lands on the following key; otherwise
        // the value itself would be taken for an entry without a key.
        child = v;
      }
      // A dictionary of one "$data" or "$date" key is not data or a date.
      if (out.size() == 1 && dollarsBeforeTypeName(out.begin().key()) >= 1) {
        // Key and value are taken out before out is replaced, since both live inside it. A file's
        // "$data" becomes "$$data" here, which isData does not match, and writeValue takes the
        // extra "$" off again.
        std::string key = "$" + out.begin().key();
        json item = std::move(out.begin().value());
        out = json{{key, std::move(item)}};
      }
      return true;
    }
    if (name == "array") {
      out = json::array();
      for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        json item;
        if (!value(child, item, depth + 1)) return false;
        out.push_back(std::move(item));
      }
      return true;
    }
    if (name == "string") {
      out = textOf(node);
      return true;
    }
    if (name == "true" || name == "false") {
      out = name == "true";
      return true;
    }
    if (name == "integer") {
      // Keeps the text alive for the view t below.
      std::string owned = textOf(node);
      std::string_view t = trim(owned);
      // std::from_chars accepts a minus sign but no plus sign.
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      int64_t i;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
      // The end pointer must reach the end of the text, which is what refuses "12x".
      if (ec == std::errc() && p == t.data() + t.size() && !t.empty()) {
        out = i;
        return true;
      }
      // Second try for values above the signed range: 18446744073709551615 overflows int64_t but
      // fits uint64_t. Anything wider fails both and is reported.
      uint64_t u;
      auto [pu, ecu] = std::from_chars(t.data(), t.data() + t.size(), u);
      if (ecu == std::errc() && pu == t.data() + t.size() && !t.empty()) {
        out = u;
        return true;
      }
      return fail("bad <integer> \"" + std::string(t) + "\"");
    }
    if (name == "real") {
      std::string t(trim(textOf(node)));
      // The spellings with a plus sign need a branch of their own because std::from_chars refuses
      // that sign, and realText writes "+infinity". Its "nan" needs none, as from_chars reads it.
      if (t == "+infinity" || t == "infinity" || t == "inf" || t == "+inf") {
        out = HUGE_VAL;
        return true;
      }
      if (t == "-infinity" || t == "-inf") {
        out = -HUGE_VAL;
        return true;
      }
      double d;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
      if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return fail("bad <real> \"" + t + "\"");
      out = d;
      return true;
    }
    if (name == "date") {
      auto seconds = parseIsoDate(textOf(node));
      if (!seconds) return fail("bad <date> \"" + textOf(node) + "\"");
      out = makeDate(*seconds);
      return true;
    }
    if (name == "data") {
      auto bytes = base64Decode(textOf(node));
      if (!bytes) return fail("bad Base64 in <data>");
      // Encoding the decoded bytes again gives one form for the same data: wrapped lines are
      // joined and missing padding is added, so equal bytes compare equal as JSON.
      out = makeData(*bytes);
      return true;
    }
    return fail("unknown element <" + std::string(name) + ">");
  }
};

// Counts what the text had to lose to be XML.
struct Writer {
  std::string out;
  size_t replaced = 0;
};

// Bytes of 0x80 and above pass through unchanged, which keeps UTF-8 sequences whole.
void escape(Writer& w, std::string_view text) {
  std::string& out = w.out;
  for (char ch : text) {
    // Where char is signed, such a byte would be negative and pass for a control character in the
    // comparison below.
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        out += "&#xD;";  // as itself a reader would fold it into a line end
        break;
      default:
        // XML 1.0 holds no other control character, not even as a
        // character reference: readers refuse the whole file.
        if (c < 0x20 && ch != '\n' && ch != '\t') {
          out += "\xEF\xBF\xBD";  // U+FFFD
          ++w.replaced;
        } else {
          out.push_back(ch);
        }
    }
  }
}

void indent(Writer& w, int depth) { w.out.append(static_cast<size_t>(depth), '\t'); }

// Gives the shortest digits that read back as the same double, so 0.1 is written as "0.1". The
// names for NaN and the infinities are ones Reader accepts.
std::string realText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, p) : pf::format("%.17g", d);
}

// Appends one value as a complete indented element with its line end. Data and dates are objects
// too, so they must be tested before the general object branch.
void writeValue(Writer& w, const json& v, int depth) {
  std::string& out = w.out;
  indent(w, depth);
  // Bounds the recursion: a value at depth 257 becomes an empty string and nothing inside it is
  // visited.
  if (depth > kMaxDepth) {
    out += "<string/>\n";
    return;
  }
  // A JSON binary value is written as data as well. For the "$data" form dataBytes comes back
  // empty when the text is no Base64, and the value then falls through to the dictionary branch.
  std::optional<std::string> data =
      v.is_binary() ? std::string(v.get_binary().begin(), v.get_binary().end()) : dataBytes(v);
  if (data) {
    out += "<data>" + base64Encode(*data) + "</data>\n";
  } else if (isDate(v)) {
    out += "<date>" + isoDate(*dateSeconds(v)) + "</date>\n";
  } else if (v.is_object()) {
    // A dictionary shaped like data or a date (whose "$data" is no Base64,
    // say) is written as the dictionary it is.
    bool lookalike = v.size() == 1 && dollarsBeforeTypeName(v.begin().key()) >= 2;
    out += "<dict>\n";
    for (auto it = v.begin(); it != v.end(); ++it) {
      // The key is skipped along with its null, because Reader refuses a key that has no value.
      if (it.value().is_null()) continue;
      indent(w, depth + 1);
      out += "<key>";
      std::string_view key = it.key();
      // Takes off the "$" that Reader added: "$$data" is written as "$data". With a single "$"
      // nothing is removed.
      if (lookalike) key.remove_prefix(1);
      escape(w, key);
      out += "</key>\n";
      writeValue(w, it.value(), depth + 1);
    }
    indent(w, depth);
    out += "</dict>\n";
  } else if (v.is_array()) {
    out += "<array>\n";
    for (const auto& item : v) {
      if (!item.is_null()) writeValue(w, item, depth + 1);
    }
    indent(w, depth);
    out += "</array>\n";
  } else if (v.is_string()) {
    out += "<string>";
    escape(w, v.get_ref<const std::string&>());
    out += "</string>\n";
  } else if (v.is_boolean()) {
    out += v.get<bool>() ? "<true/>\n" : "<false/>\n";
  } else if (v.is_number_unsigned()) {
    // Must come before the signed branch: is_number_integer is true for unsigned values too, and
    // 18446744073709551615 read as int64_t would come out as -1.
    out += "<integer>" + std::to_string(v.get<uint64_t>()) + "</integer>\n";
  } else if (v.is_number_integer()) {
    out += "<integer>" + std::to_string(v.get<int64_t>()) + "</integer>\n";
  } else if (v.is_number_float()) {
    out += "<real>" + realText(v.get<double>()) + "</real>\n";
  } else {
    out += "<string/>\n";  // null at the top: the only place it can reach
  }
}

}  // namespace

json makeData(std::string_view bytes) { return json{{kDataKey, base64Encode(bytes)}}; }

// Checks the shape alone. Whether the string really is Base64 shows only in dataBytes, which may
// be empty although this returned true.
bool isData(const json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find(kDataKey);
  return it != value.end() && it->is_string();
}

std::optional<std::string> dataBytes(const json& value) {
  if (!isData(value)) return std::nullopt;
  return base64Decode(value.at(kDataKey).get_ref<const std::string&>());
}

json makeDate(double secondsSince1970) { return json{{kDateKey, secondsSince1970}}; }

bool isDate(const json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find(kDateKey);
  // Integers count as well as floating numbers; dateSeconds converts either to double.
  return it != value.end() && it->is_number();
}

std::optional<double> dateSeconds(const json& value) {
  if (!isDate(value)) return std::nullopt;
  return value.at(kDateKey).get<double>();
}

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Each group of three bytes, full or begun, takes four characters: 4 bytes give (4 + 2) / 3 * 4
  // = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // The step through unsigned char prevents sign extension, which would let a byte such as 0xFF
  // overwrite its neighbours in n.
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t n = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One or two bytes are left over. For "f" (0x66) n is 0x660000, whose top two groups are 25 and
  // 32, giving "Zg" and then "==".
  if (size_t rest = bytes.size() - i; rest > 0) {
    uint32_t n = b(i) << 16;
    if (rest == 2) n |= b(i + 1) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Collects six bits per character and emits a byte whenever eight are waiting. For "Zm8=" that is
// 18 bits: two bytes, "fo", and two spare bits that are dropped.
std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  int padding = 0;
  size_t symbols = 0;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after the padding
    int v;
    if (c >= 'A' && c <= 'Z') {
      v = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      v = c - '0' + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else {
      return std::nullopt;
    }
    ++symbols;
    // acc is never cleared. Used bits move up and fall off the top, and the mask below picks out
    // just the byte wanted.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Padding is optional, but when present it must complete a group of four: "Zm8" and "Zm8=" pass,
  // "Zm9v=" has five symbols and fails. A single character left over carries six bits, too few for
  // a byte, so "Z" fails as well.
  if (padding > 2 || (padding > 0 && symbols % 4 != 0) || (symbols - static_cast<size_t>(padding)) % 4 == 1) {
    return std::nullopt;
  }
  return out;
}

ParseResult parse(std::string_view xml) {
  ParseResult result;
  // Caught before pugixml sees it, so the caller gets this reason and not a vague XML error.
  if (xml.substr(0, 6) == "bplist") {
    result.error = "binary property lists are not supported";
    return result;
  }
  pugi::xml_document doc;
  // The extra flag keeps white space that is an element's whole content, so that <string>
  // </string> reads as one space and not as an empty string.
  pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    result.error = std::string("XML error: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
    return result;
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    result.error = "no root element";
    return result;
  }
  // The wrapper is optional, and only its first child element is read.
  if (std::string_view(root.name()) == "plist") {
    pugi::xml_node first;
    for (pugi::xml_node child : root.children()) {
      if (child.type() == pugi::node_element) {
        first = child;
        break;
      }
    }
    if (!first) {
      result.error = "empty <plist>";
      return result;
    }
    root = first;
  }
  Reader reader;
  json value;
  if (!reader.value(root, value, 0)) {
    result.error = reader.error;
    return result;
  }
  result.value = std::move(value);
  return result;
}

std::string serialize(const json& value) {
  Writer w;
  w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  writeValue(w, value, 0);
  w.out += "</plist>\n";
  // Logged once per document, however many characters were replaced.
  if (w.replaced > 0) {
    pf::log(
        pf::format("property list: %zu control character(s) that XML cannot hold were written as U+FFFD", w.replaced));
  }
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // text would be copied.
  return std::move(w.out);
}

ReadResult read(const std::string& path) {
  ReadResult result;
  if (!files::exists(path)) {
    // The status stays at its default, kMissing, which loadDictionary treats as a normal first
    // start.
    result.error = "no such file";
    return result;
  }
  // A path that exists but is a directory or cannot be read counts as malformed, not as missing.
  auto bytes = files::isDirectory(path) ? std::nullopt : files::read(path);
  if (!bytes) {
    result.status = ReadStatus::kMalformed;
    result.error = "cannot be read";
    return result;
  }
  ParseResult parsed = parse(*bytes);
  if (!parsed.ok()) {
    result.status = ReadStatus::kMalformed;
    result.error = parsed.error;
    return result;
  }
  result.status = ReadStatus::kOk;
  result.value = std::move(parsed.value);
  return result;
}

bool write(const std::string& path, const json& value) { return files::atomicWrite(path, serialize(value)); }

json loadDictionary(const std::string& path) {
  ReadResult r = read(path);
  if (r.status == ReadStatus::kOk && r.value.is_object()) return std::move(r.value);
  if (r.status == ReadStatus::kMissing) return json::object();
  // Two cases arrive here: a valid list whose top is no dictionary, and a file that could not be
  // read or parsed.
  std::string why = r.status == ReadStatus::kOk ? "not a dictionary" : r.error;
  auto copy = keepCorruptCopy(path);
  std::string kept = copy ? "kept a copy as " + *copy : std::string("could not keep a copy");
  pf::log(pf::format("%s: not a property-list dictionary (%s); %s; starting empty", path.c_str(), why.c_str(),
                     kept.c_str()));
  return json::object();
}

// Takes the first free name from ".corrupt", ".corrupt.1" up to ".corrupt.999", so an earlier copy
// is not overwritten. A failed copy ends the search at once, and the original stays where it is in
// either case.
std::optional<std::string> keepCorruptCopy(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = path;
    candidate += ".corrupt";
    if (n > 0) candidate += pf::format(".%d", n);
    if (files::exists(candidate)) continue;
    if (files::copy(path, candidate)) return candidate;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pf::plist
