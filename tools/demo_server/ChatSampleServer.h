#pragma once

#include <string>

#include "tools/demo_server/DemoEnvironment.h"

namespace demo {

// The sample chat client's server: the log-in and user-information
// addresses of the client's network controller, the avatar pictures its
// sample lists and user notices name, and the files chat messages point
// to. Under kFilesPath: "picture.png" (a picture), "notice.txt" (a text in
// GBK), "notice.html" (a page in GBK), "report.pdf" (a one-page PDF); any
// other name is missing (404).
//
// Faults on request: kFaultPath arms a fault on one of this module's paths
// ("path", on the host "host", www.example.com unless given; with "funcno"
// only the requests of that function number): "kind" is "error" (500 with
// a page), "notjson", "drop", "delay" (with "seconds"), "hold", "errorcode"
// (200 with an error envelope), "garbage" (every value of the reply's
// rows turned into the text "--"), "dashes" (only its numbers so),
// "blank" (only its texts turned into the empty text), "badbyte" (a byte
// 0xFF before the first text of its rows), "oversized" (its rows repeated
// 2,000 times), "oddnumbers", "newestfirst", "baddate" (its last row
// again, dated 20261399) or "sized" (its rows repeated until the reply is
// "bytes" long; sent in chunks without a length with "chunked=1"),
// for "times" requests (1 unless given; -1
// until cleared); "release" lets held replies go (with "held", once that
// many are held, waiting "seconds", 20 unless given, else 504) and "clear"
// takes every fault of the host away.
struct ChatSampleServer {
  static constexpr const char* kHost = "www.example.com";
  static constexpr const char* kStaticHost = "static.example.com";
  static constexpr const char* kLoginPath = "/juyue-sample/login";
  static constexpr const char* kUserInfoPath = "/juyue-sample/userinfo";
  static constexpr const char* kAvatarPath = "/images/avatar.png";
  static constexpr const char* kSampleAvatarsPath = "/avatar/";  // sample1.png .. sample4.png
  static constexpr const char* kFilesPath = "/juyue-sample/files/";
  static constexpr const char* kFaultPath = "/juyue-sample/fault";
  static constexpr const char* kUserName = "sample";

  // The bytes of a file under kFilesPath; "" for a missing one.
  static std::string file(const std::string& name);
  // A 50-point square avatar picture (PNG), its colours by `number`.
  static std::string avatarPng(int number);

  static void start(DemoEnvironment& environment);
};

}  // namespace demo
