#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

class VideoRoomServer;

// How the queue treats one customer (by "user_id").
struct WitnessScript {
  // An answer other than the normal one, for the next request of a function.
  enum class Reply {
    Normal,
    NotJson,  // status 200 with an HTML page
    Drop,     // the connection closes in the middle of the reply
    Empty,    // success without rows
  };

  // The place on joining; each place request after that answers one less
  // (never below 1).
  int place = 3;
  // My-turn polls that answer "false" before the one that answers "true".
  int turnAfterPolls = 3;
  // The first this many my-turn polls fail with `pollError`.
  int failingPolls = 0;
  std::string pollError = "排队服务繁忙,请稍候";
  // Non-empty: the join, or the video-server request, fails with this text.
  std::string joinError;
  std::string serverError;
  // Non-empty: the video server's "conn_str" as given; otherwise the room
  // server's address and the customer's user id ("127.0.0.1:PORT:USERID").
  std::string connStr;
  // Per function number, the answers of its next requests, in order.
  std::map<std::string, std::deque<Reply>> replies;
};

// The stand-in for the firm's video-witness queue servlet ("/servlet/json",
// function number in "funcNo"), scripted per customer:
//   501570 join (user_id, nick_name, org_id, level, origin) → "location"
//   501575 my turn (user_id) → "flag" "true"/"false" ("还未进行排队" rows
//          empty before a join)
//   501586 place (user_id, org_id) → "count"; 501574 branch queue (org_id)
//   501585 video server (user_id, user_type) → "conn_str" "ADDRESS:PORT:ROOM"
//   501583 user check (user_id, password) → "result_state"
//   501596 video ended, 501597 left the queue → no rows
// The witness room of a customer is the room server's room "vx" + user id.
class WitnessServlet {
 public:
  static constexpr const char* kHost = "witness.juyue-sec.example";
  static constexpr const char* kPath = "/servlet/json";
  // The host text a page hands to the witness plug-in.
  static constexpr const char* kHostUrl = "http://witness.juyue-sec.example/servlet/json?";

  // Registers the servlet on the server; `roomAddress` is "127.0.0.1:PORT"
  // of the room server.
  static std::shared_ptr<WitnessServlet> install(DemoHttpServer& server, std::string roomAddress);
  // The demo module: the servlet and a room server with the demo agent.
  static void start(DemoEnvironment& environment);

  explicit WitnessServlet(std::string roomAddress);

  void setScript(const std::string& userId, WitnessScript script);
  void setDefaultScript(WitnessScript script);
  // Queue the next answers of a function for a customer.
  void queueReply(const std::string& userId, const std::string& funcNo, WitnessScript::Reply reply);

  DemoReply answer(const DemoRequest& request);

 private:
  struct Customer {
    WitnessScript script;
    bool joined = false;
    int polls = 0;
    int placeAsks = 0;
  };
  Customer& customer(const std::string& userId);

  std::mutex mutex_;
  std::string roomAddress_;
  WitnessScript defaultScript_;
  std::map<std::string, WitnessScript> scripts_;
  std::map<std::string, Customer> customers_;
};

}  // namespace demo
