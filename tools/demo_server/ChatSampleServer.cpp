/*
 * Serves sample chat data from two hosts of the demo environment: login and user replies, small
 * files and drawn avatars. start registers the routes, and the pictures and the PDF are built in
 * code when requested, so no files are needed on disk. A further route passes its request to
 * armFault, which finds a server of the environment by host and arms, clears or releases faults on
 * it. That lets a client steer the failures of other demo servers through this one.
 */
#include "tools/demo_server/ChatSampleServer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tools/demo_server/DemoPng.h"

namespace demo {

namespace {

// How long a release waits for the replies it should free, unless asked.
constexpr long long kHeldWaitSeconds = 20;

using Json = nlohmann::json;

// "聚跃证券 聊天文件示例" and a line about the encoding, in GBK.
constexpr char kNoticeTxt[] =
    "\xBE\xDB\xD4\xBE\xD6\xA4\xC8\xAF \xC1\xC4\xCC\xEC\xCE\xC4\xBC\xFE\xCA\xBE\xC0\xFD\r\n"
    "\xD5\xE2\xCA\xC7\xD2\xBB\xB7\xDD\xD2\xD4 GBK \xB1\xE0\xC2\xEB\xB5\xC4\xCE\xC4\xB1\xBE\xA3\xAC"
    "\xD3\xC3\xD3\xDA\xB2\xE9\xBF\xB4\xC6\xF7\xB5\xC4\xB2\xE2\xCA\xD4\xA1\xA3\r\n";

// "营业部公告" over a line about the encoding, in GBK.
constexpr char kNoticeHtml[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head><body>"
    "<h3>\xD3\xAA\xD2\xB5\xB2\xBF\xB9\xAB\xB8\xE6</h3>"
    "<p>\xB1\xBE\xD2\xB3\xD2\xD4 GBK \xB1\xE0\xC2\xEB\xA3\xAC\xB2\xE9\xBF\xB4\xC6\xF7\xB0\xB4 GBK "
    "\xB6\xC1\xB3\xF6\xA1\xA3</p></body></html>";

// A one-page PDF with one line of text; the offsets of its cross-reference
// table are counted when it is made.
std::string pdf() {
  // An object's number is its index plus one, and references such as "4 0 R" rely on this order.
  // /Length 44 counts the bytes of the drawing line without its newline, so changing the text
  // means changing that number.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length 44 >>\nstream\nBT /F1 18 Tf 40 100 Td (Sample report) Tj ET\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at its first byte. The
    // header is 9 bytes long, which makes the first offset 9.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The table also counts the free entry 0, so five objects give "0 6".
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string n = std::to_string(offset);
    // PDF requires entries of exactly 20 bytes: ten digits for the offset and ten characters after
    // it. Offset 9 becomes "0000000009", and the space before the newline is part of that size.
    out += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A landscape picture: sky over a hill under a sun, 160 × 120.
std::string picturePng() {
  constexpr int w = 160, h = 120;
  std::vector<uint8_t> px;
  px.reserve(w * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Distances are from the sun's centre at (120, 30); comparing squares with 14 * 14 avoids a
      // square root.
      const int dx = x - 120, dy = y - 30;
      const bool sun = dx * dx + dy * dy < 14 * 14;
      // Rows count downwards, so the smallest value is the crest: row 80 at x = 60. At x = 0 the
      // edge is at 110, and at x = 159 it is 161, below the picture, so no hill shows there.
      const int hill = 80 + (x - 60) * (x - 60) / 120;
      std::array<uint8_t, 3> c{static_cast<uint8_t>(120 + y), static_cast<uint8_t>(170 + y / 2), 235};
      if (sun) c = {250, 200, 60};
      // Tested after the sun, so the hill would cover it where the two meet. The green value
      // reaches at most 150 + 39 / 2 = 169 and fits a byte.
      if (y > hill) c = {80, static_cast<uint8_t>(150 + (y - hill) / 2), 70};
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  return pngOfRgb(w, h, px);
}

DemoReply bytes(std::string body, const char* type) {
  DemoReply reply;
  reply.body = std::move(body);
  reply.contentType = type;
  return reply;
}

DemoReply notFound() {
  DemoReply reply = DemoReply::text("<html><body>404 Not Found</body></html>", "text/html; charset=utf-8");
  reply.status = 404;
  return reply;
}

// Arms or clears a fault as the request asks; a reply saying what was done.
DemoReply armFault(DemoEnvironment& environment, const DemoRequest& r) {
  const std::string host = r.has("host") ? r.param("host") : ChatSampleServer::kHost;
  DemoHttpServer* server = environment.findServer(host);
  if (!server) return DemoReply::json({{"error", "no server stands in for " + host}});
  // Release is handled before clear, and both return before any fault is read, so a request naming
  // both just releases.
  if (r.has("release")) {
    // With "held": once that many replies wait (a release before a request
    // reaches its hold would leave it held).
    const long long held = r.has("held") ? r.intParam("held", 1) : 0;
    // The wait is kept between 0 and 60 seconds and the count at no more than 1000, so a mistyped
    // value cannot tie up this request for long.
    const long long seconds = r.intParam("seconds", kHeldWaitSeconds);
    if (held > 0 && !server->waitForHeld(static_cast<size_t>(std::min(held, 1000LL)),
                                         static_cast<double>(std::clamp(seconds, 0LL, 60LL)))) {
      // On a timeout nothing is released, and status 504 lets a script tell this from success.
      DemoReply reply = DemoReply::json({{"error", "fewer replies are held on " + host}});
      reply.status = 504;
      return reply;
    }
    server->releaseHeld();
    return DemoReply::json({{"released", host}});
  }
  if (r.has("clear")) {
    server->clearFaults();
    return DemoReply::json({{"cleared", host}});
  }
  // From here each refusal returns before server->fault is called, so a bad request leaves the
  // server's faults as they were.
  const std::string path = r.param("path");
  const std::string kind = r.param("kind");
  DemoFault fault;
  if (kind == "error") {
    fault = DemoFault::serverError();
  } else if (kind == "notjson") {
    fault = DemoFault::notJson();
  } else if (kind == "drop") {
    fault = DemoFault::drop();
  } else if (kind == "delay") {
    const long long seconds = r.intParam("seconds", 2);
    // A delay is held between 0 and 60 seconds: 90 becomes 60, and a missing value counts as 2.
    fault = DemoFault::delay(static_cast<double>(seconds < 0 ? 0 : seconds > 60 ? 60 : seconds));
  } else if (kind == "hold") {
    fault = DemoFault::hold();
  } else if (kind == "errorcode") {
    fault = DemoFault::errorCode();
  } else if (kind == "garbage") {
    fault = DemoFault::garbage();
  } else if (kind == "dashes") {
    fault = DemoFault::dashes();
  } else if (kind == "blank") {
    fault = DemoFault::blank();
  } else if (kind == "badbyte") {
    fault = DemoFault::badByte();
  } else if (kind == "oversized") {
    fault = DemoFault::oversized();
  } else if (kind == "oddnumbers") {
    fault = DemoFault::oddNumbers();
  } else if (kind == "newestfirst") {
    fault = DemoFault::newestFirst();
  } else if (kind == "baddate") {
    fault = DemoFault::badDate();
  } else if (kind == "sized") {
    const long long bytes = r.intParam("bytes", 0);
    // The upper bound of 1 GiB is checked before the value is narrowed to size_t.
    if (bytes <= 0 || bytes > (1LL << 30)) return DemoReply::json({{"error", "bytes is from 1 to 1073741824"}});
    fault = DemoFault::sized(static_cast<size_t>(bytes), r.param("chunked") == "1");
  } else {
    return DemoReply::json(
        {{"error",
          "kind is one of error, notjson, drop, delay, hold, errorcode, garbage, dashes, blank, badbyte, "
          "oversized, oddnumbers, newestfirst, baddate, sized"}});
  }
  if (r.has("rows")) {
    // The first rows alone: a reply of one bad row is one line in the log.
    const long long rows = r.intParam("rows", 0);
    // Other kinds are refused with an error rather than having the row count silently ignored.
    if (kind != "garbage" && kind != "dashes" && kind != "blank") {
      return DemoReply::json({{"error", "rows goes with the kinds garbage, dashes and blank"}});
    }
    if (rows < 1 || rows > 1000000) return DemoReply::json({{"error", "rows is from 1 to 1000000"}});
    fault.rows = static_cast<size_t>(rows);
  }
  // A fault on the fault path itself could block the very requests that clear or release faults,
  // so that path is refused.
  if (!path.starts_with("/") || path == ChatSampleServer::kFaultPath) {
    return DemoReply::json({{"error", "path names one of this server's paths"}});
  }
  const long long times = r.intParam("times", 1);
  // Any negative count becomes -1 and large ones stop at 1000, so the narrowing to int cannot
  // change the value: 5000 arms 1000.
  fault.times = times < 0 ? -1 : static_cast<int>(times > 1000 ? 1000 : times);
  // "funcno" narrows the fault to one function number of a dispatched path.
  const std::string number = r.param("funcno");
  server->fault(path, number, fault);
  return DemoReply::json({{"armed", kind}, {"host", host}, {"path", path}, {"funcno", number}, {"times", fault.times}});
}

}  // namespace

// An empty string means the name is unknown, which the files route turns into a 404. A new sample
// must therefore never be empty.
std::string ChatSampleServer::file(const std::string& name) {
  if (name == "picture.png") return picturePng();
  if (name == "notice.txt") return kNoticeTxt;
  if (name == "notice.html") return kNoticeHtml;
  if (name == "report.pdf") return pdf();
  return {};
}

// Numbers wrap around the five colours, so 7 uses colour 2, and negative numbers use colour 0.
std::string ChatSampleServer::avatarPng(int number) {
  static constexpr std::array<std::array<uint8_t, 3>, 5> kColours = {
      {{74, 144, 217}, {232, 163, 61}, {217, 91, 91}, {91, 175, 106}, {142, 110, 200}}};
  const auto& fg = kColours[static_cast<size_t>(number < 0 ? 0 : number) % kColours.size()];
  constexpr int side = 50;
  std::vector<uint8_t> px;
  px.reserve(side * side * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int hx = x - 25, hy = y - 19;
      const int bx = x - 25, by = y - 50;
      const bool head = hx * hx + hy * hy < 10 * 10;
      // The shoulders are an ellipse 30 wide and 20 high from its centre, which lies on the bottom
      // edge at row 50, so just its upper half shows. The factor 4 / 9 is (20 / 30) squared.
      const bool body = bx * bx * 4 / 9 + by * by < 20 * 20;
      // The background is a pale tint that leans away from the figure's colour: a red of 74 gives
      // 235 - 9 = 226.
      std::array<uint8_t, 3> c = {static_cast<uint8_t>(235 - fg[0] / 8), static_cast<uint8_t>(240 - fg[1] / 8),
                                  static_cast<uint8_t>(245 - fg[2] / 8)};
      if (head || body) c = fg;
      px.insert(px.end(), c.begin(), c.end());
    }
  }
  return pngOfRgb(side, side, px);
}

void ChatSampleServer::start(DemoEnvironment& environment) {
  DemoHttpServer& www = environment.server(kHost);
  www.route(kLoginPath, [](const DemoRequest&) {
    return DemoReply::json({{"result", "0"}, {"username", kUserName}, {"userid", "10"}});
  });
  // Any uid is accepted and echoed, so uid 12 becomes a friend whose name ends in 12.
  www.route(kUserInfoPath, [](const DemoRequest& r) {
    const std::string uid = r.param("uid");
    return DemoReply::json({{"result", "0"}, {"userid", uid}, {"username", "好友" + uid}, {"avatar", kAvatarPath}});
  });
  www.route(kAvatarPath, [](const DemoRequest&) { return bytes(avatarPng(0), "image/png"); });
  www.routeFolder(kFilesPath, [](const DemoRequest& r) {
    // This relies on routeFolder passing paths that begin with kFilesPath, since substr throws
    // when the path is shorter than the prefix.
    const std::string name = r.path.substr(std::string(kFilesPath).size());
    std::string body = file(name);
    if (body.empty()) return notFound();
    // Unknown names have already returned, so the last branch is reached by report.pdf. A new file
    // type needs its own branch here.
    const char* type = name.ends_with(".png")    ? "image/png"
                       : name.ends_with(".txt")  ? "text/plain; charset=gbk"
                       : name.ends_with(".html") ? "text/html; charset=gbk"
                                                 : "application/pdf";
    return bytes(std::move(body), type);
  });
  // The handler keeps a reference to the environment, which must therefore outlive the route.
  www.route(kFaultPath, [&environment](const DemoRequest& r) { return armFault(environment, r); });

  environment.server(kStaticHost).routeFolder(kSampleAvatarsPath, [](const DemoRequest& r) {
    // "sample1.png" to "sample4.png".
    const std::string name = r.path.substr(std::string(kSampleAvatarsPath).size());
    // The length is tested first, which keeps name[6] in range. "sample1.png" has 6 + 1 + 4 = 11
    // characters, so "sample12.png" is refused.
    if (name.size() == 11 && name.starts_with("sample") && name.ends_with(".png") && name[6] >= '1' && name[6] <= '4') {
      // The digits 1 to 4 pick colours 1 to 4, which leaves colour 0 to the avatar at kAvatarPath.
      return bytes(avatarPng(name[6] - '0'), "image/png");
    }
    return notFound();
  });
}

}  // namespace demo
