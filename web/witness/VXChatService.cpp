/*
 * Builds the GET requests of the witness queue and turns their replies into delegate callbacks. A
 * request method hands its URL to send, which opens a reply buffer and streams into it. The end of
 * the stream goes to finished or failed; both remove the buffer and end in report, which picks the
 * callback by function number. The join flag is set after sending and cleared in report, so one
 * join must end there before the next goes out. The video flag, set from outside, holds back turn
 * queries and their replies.
 */
#include "web/witness/VXChatService.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/DateTime.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "trade/ServletEnvelope.h"

using Json = nlohmann::json;

namespace {

std::map<std::string, std::string>& buffers() {
  static std::map<std::string, std::string> table;
  return table;
}

// The six digits after "funcNo=" and the service's stamp.
std::string bufferKey(const std::string& url, const std::string& rand) {
  auto at = url.find("funcNo=");
  // A URL without the marker is keyed by the stamp alone.
  if (at == std::string::npos) return rand;
  // The 7 skips "funcNo=" itself: "funcNo=501575&user_id=1001" gives "501575" plus the stamp. The
  // digits must stay in front, because finished and failed read the function number back as the
  // key's first six characters.
  return url.substr(at + 7, 6) + rand;
}

// Escapes the whole text the way a URL is made from a formatted text:
// every '%' and every byte a URL may not carry.
std::string escapeWhole(const std::string& text) {
  std::string withPercents;
  for (char c : text) {
    if (c == '%') {
      // Done before escapeUrl, which leaves these escapes as they are: "三%" ends in "%25", and a
      // "%20" already in the text goes out as "%2520".
      withPercents += "%25";
    } else {
      withPercents += c;
    }
  }
  return pf::escapeUrl(withPercents);
}

// Numbers may come as JSON numbers or as text, so 4 and "4" both give 4. A fraction is cut off,
// and a missing value, passed in as null, gives 0.
int32_t integerOf(const Json& value) {
  if (value.is_number_integer()) return static_cast<int32_t>(value.get<int64_t>());
  if (value.is_number_float()) return static_cast<int32_t>(value.get<double>());
  if (value.is_string()) return pf::leadingInteger<int32_t>(value.get<std::string>());
  return 0;
}

// A missing key and a value that is not a string both give "", so the callers' comparisons with
// "1" or "true" then come out false.
std::string textOf(const Json& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps empty parts and returns at least one: "" gives one empty part, and "a:b:" gives three. The
// caller can therefore check the format by the number of parts.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    auto at = text.find(separator, start);
    // The second argument is a length. In "srv:8906:4711" the second round has start 4 and finds
    // the separator at 8, so it takes 4 characters, "8906", and goes on from 9.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. Every service has to be owned by a
// shared_ptr, because send calls shared_from_this.
std::shared_ptr<VXChatService> VXChatService::initWithDelegate(std::weak_ptr<VXChatServiceDelegate> delegate,
                                                               std::string host) {
  return std::shared_ptr<VXChatService>(new VXChatService(std::move(delegate), std::move(host)));
}

VXChatService::VXChatService(std::weak_ptr<VXChatServiceDelegate> delegate, std::string host)
    : delegate_(std::move(delegate)), host_(std::move(host)), rand_(pf::formatNow("yyyyMMddHHmmssSSS")) {
  buffers();
}

VXChatService::~VXChatService() {
  pf::log("service dealloc----");
  pf::RunLoop::main().cancelPerforms(this);
}

const std::map<std::string, std::string>& VXChatService::replyBuffers() { return buffers(); }

// A reply still in flight at this point ends unreported, since finished and failed both stop at a
// missing buffer.
void VXChatService::resetReplyBuffers() { buffers().clear(); }

void VXChatService::requestForToOrder(const std::string& userId, const std::string& nickName, const std::string& orgId,
                                      const std::string& level, const std::string& origin) {
  // A join made while another is pending is dropped without a callback; the pending one still
  // reports.
  if (bRequestFlag_) return;
  send(escapeWhole(host_ + "funcNo=501570&user_id=" + userId + "&nick_name=" + nickName + "&org_id=" + orgId +
                   "&level=" + level + "&origin=" + origin));
  // report ignores a join's end while this flag is unset, so the end must arrive after send has
  // returned.
  bRequestFlag_ = true;
}

void VXChatService::requestForIsMyTurnByUserId(const std::string& userId) {
  if (bUserVideoFlag_) return;
  send(host_ + "funcNo=501575&user_id=" + userId);
  bUserVideoFlag_ = false;
}

void VXChatService::requestForVideoServerByUserId(const std::string& userId) {
  send(host_ + "funcNo=501585&user_id=" + userId + "&user_type=1");
}

void VXChatService::requestForOrgOrderCountByUserId(const std::string& userId, const std::string& orgId) {
  send(host_ + "funcNo=501586&user_id=" + userId + "&org_id=" + orgId);
}

// Answers through the same callback as the count by user, so the delegate cannot tell which of the
// two was asked.
void VXChatService::requestForOrgOrderCountByOrgId(const std::string& orgId) {
  send(host_ + "funcNo=501574&org_id=" + orgId);
}

void VXChatService::requestForValidUserId(const std::string& userId, const std::string& password) {
  send(host_ + "funcNo=501583&user_id=" + userId + "&password=" + password + "&user_type=1");
}

// The reply is read and logged like the others, but report has no branch for 501596 or 501597, so
// the delegate hears nothing.
void VXChatService::requestEndVideoByUserId(const std::string& userId) {
  send(host_ + "funcNo=501596&user_id=" + userId);
}

void VXChatService::requestEndOrder(const std::string& userId, const std::string& orgId) {
  send(host_ + "funcNo=501597&user_id=" + userId + "&org_id=" + orgId);
}

void VXChatService::cancelAllRequest() { pf::RunLoop::main().cancelPerforms(this); }

void VXChatService::send(const std::string& url) {
  const std::string key = bufferKey(url, rand_);
  // Creates the entry, or empties the one already there. It must exist before the stream starts,
  // because data and endings for an unknown key are ignored.
  buffers()[key].clear();
  auto self = shared_from_this();
  pf::HttpStreamHandlers handlers;
  handlers.onData = [key](const std::string& chunk) {
    // Looks the key up instead of using operator[], so a late chunk cannot bring back a buffer
    // that was removed.
    auto it = buffers().find(key);
    if (it != buffers().end()) it->second += chunk;
  };
  handlers.onFinish = [self, key] { self->finished(key); };
  handlers.onFailure = [self, key](const pf::HttpError& error) {
    pf::log(pf::format("%s 请求失败 [%s]", key.substr(0, 6).c_str(), error.message.c_str()));
    self->failed(key);
  };
  pf::HttpClient::shared().stream(pf::HttpRequest::get(url), std::move(handlers));
}

void VXChatService::finished(const std::string& key) {
  auto it = buffers().find(key);
  if (it == buffers().end()) return;
  const std::string body = std::move(it->second);
  // The entry goes before report runs. A delegate that sends the same function again from its
  // callback opens a new buffer under the same key, and erasing later would remove that one.
  buffers().erase(it);
  pf::log("return :\n" + body);
  const std::string funcNo = key.substr(0, 6);

  std::optional<std::string> error;
  bool succeeded = false;
  Json rows = Json::array();
  // With exceptions off, unreadable text gives a discarded value. That is no object either, so it
  // takes the same branch as a bare array or number.
  Json reply = Json::parse(body, nullptr, false);
  if (!reply.is_object()) {
    // Reported with the servlet's own text for an unreadable reply: without
    // a text the screens would take it for a success.
    pf::log(pf::format("%s 转换ERROR [%s]", funcNo.c_str(), "not a JSON object"));
    error = kServerError;
  } else {
    auto envelope = ServletEnvelope::readInteger(reply);
    succeeded = envelope.success;
    if (succeeded) {
      rows = envelope.rows;
    } else {
      error = envelope.info;
    }
  }
  report(funcNo, rows, error, succeeded);
}

void VXChatService::failed(const std::string& key) {
  // The reply never came: the buffer goes, and the caller hears of it (a
  // join left pending would block every later join).
  if (buffers().erase(key) == 0) return;
  report(key.substr(0, 6), Json::array(), std::string(kNetworkError), false);
}

void VXChatService::report(const std::string& funcNo, const Json& rows, const std::optional<std::string>& error,
                           bool succeeded) {
  auto delegate = delegate_.lock();
  // Separates three outcomes: a first row to read, a success without rows, which gets a text of
  // its own in each branch, and a failure, which passes its error on.
  const bool hasRow = succeeded && rows.is_array() && !rows.empty();
  const Json row = hasRow ? rows[0] : Json();
  const bool badRow = hasRow && !row.is_object();
  auto rowError = [&] {
    pf::log(pf::format("%s error:[%s]", funcNo.c_str(), "the first row is not an object"));
    return std::optional<std::string>("内部错误");
  };

  if (funcNo == "501570") {
    if (!bRequestFlag_) return;
    // Cleared before the delegate is looked at, so a lost delegate does not block later joins, and
    // before the callback, so the delegate may join again from inside it.
    bRequestFlag_ = false;
    if (!delegate) return;
    if (badRow) return delegate->chatServiceRequestToOrderBack(-1, rowError());
    if (hasRow)
      return delegate->chatServiceRequestToOrderBack(integerOf(row.value("location", Json())) + 1, std::nullopt);
    delegate->chatServiceRequestToOrderBack(-1, succeeded ? std::optional<std::string>("当前没有坐席在线") : error);
  } else if (funcNo == "501585") {
    if (!delegate) return;
    if (badRow) return delegate->chatServiceGetVideoIP("", -1, "", rowError());
    if (!hasRow) {
      return delegate->chatServiceGetVideoIP("", -1, "",
                                             succeeded ? std::optional<std::string>("当前没有坐席在线") : error);
    }
    auto parts = split(textOf(row, "conn_str"), ':');
    // "srv:8906:4711" gives ip "srv", port 8906 and room "vx4711". A missing conn_str splits into
    // one empty part and ends here too.
    if (parts.size() != 3) {
      return delegate->chatServiceGetVideoIP("", -1, "", std::string("分配服务器数据格式错误。"));
    }
    const int32_t port = pf::leadingInteger<int32_t>(parts[1]);
    const std::string roomId = "vx" + parts[2];
    pf::log(pf::format("ip=%s,port=%d,roomid=%s", parts[0].c_str(), port, roomId.c_str()));
    delegate->chatServiceGetVideoIP(parts[0], port, roomId, std::nullopt);
  } else if (funcNo == "501583") {
    if (!delegate) return;
    if (badRow) return delegate->chatServiceValidPass(false, rowError());
    if (hasRow) return delegate->chatServiceValidPass(textOf(row, "result_state") == "1", std::nullopt);
    delegate->chatServiceValidPass(false, succeeded ? std::optional<std::string>("校检服务异常") : error);
  } else if (funcNo == "501575") {
    // A turn query sent before the video flag was set can still be answered after it; that answer
    // is dropped here.
    if (bUserVideoFlag_ || !delegate) return;
    bUserVideoFlag_ = false;
    if (badRow) return delegate->chatServiceIsMyTurn(false, rowError());
    if (hasRow) return delegate->chatServiceIsMyTurn(textOf(row, "flag") == "true", std::nullopt);
    delegate->chatServiceIsMyTurn(false, succeeded ? std::optional<std::string>("还未进行排队") : error);
  } else if (funcNo == "501586" || funcNo == "501574") {
    if (!delegate) return;
    if (badRow) return delegate->chatServiceOrgOrderCount(-1, rowError());
    if (hasRow) return delegate->chatServiceOrgOrderCount(integerOf(row.value("count", Json())), std::nullopt);
    delegate->chatServiceOrgOrderCount(-1, succeeded ? std::optional<std::string>("当前营业部无坐席在线") : error);
  }
}
