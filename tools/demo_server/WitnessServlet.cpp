/*
 * Plays a video-witness queue whose course for each customer follows a script. install() puts
 * answer() behind a server's "funcNo" dispatch, and start() also runs the room server whose
 * address the servlet gives out. A customer's state is made from a script at first mention; after
 * that joining, polling and asking for the place move its counters. One mutex guards scripts and
 * customers, and answer() holds it throughout, so requests are handled one at a time.
 */
#include "tools/demo_server/WitnessServlet.h"

#include <algorithm>

#include "tools/demo_server/DemoServlet.h"
#include "tools/video_room/VideoRoomServer.h"

namespace demo {

using Json = nlohmann::json;

std::shared_ptr<WitnessServlet> WitnessServlet::install(DemoHttpServer& server, std::string roomAddress) {
  auto servlet = std::make_shared<WitnessServlet>(std::move(roomAddress));
  // The handler holds its own reference, so the servlet lives at least as long as the handler
  // does.
  server.dispatch(kPath, "funcNo", [servlet](const DemoRequest& request) { return servlet->answer(request); });
  return servlet;
}

void WitnessServlet::start(DemoEnvironment& environment) {
  auto room = std::make_shared<VideoRoomServer>();
  // Port 0 lets the system choose a free port, so room->port() is read only after this succeeds.
  if (!room->start("127.0.0.1", 0)) throw std::runtime_error("the video room server cannot listen");
  room->setDefaultScript(AgentScript::demo());
  auto servlet = install(environment.server(kHost), "127.0.0.1:" + std::to_string(room->port()));
  environment.keep(room);
  environment.keep(servlet);
}

WitnessServlet::WitnessServlet(std::string roomAddress) : roomAddress_(std::move(roomAddress)) {}

void WitnessServlet::setScript(const std::string& userId, WitnessScript script) {
  std::lock_guard lock(mutex_);
  scripts_[userId] = script;
  // Forgets the join and the counters too, so the next request starts afresh from the new script.
  // Replies queued earlier by queueReply() go with them.
  customers_.erase(userId);
}

void WitnessServlet::setDefaultScript(WitnessScript script) {
  std::lock_guard lock(mutex_);
  defaultScript_ = std::move(script);
}

void WitnessServlet::queueReply(const std::string& userId, const std::string& funcNo, WitnessScript::Reply reply) {
  std::lock_guard lock(mutex_);
  customer(userId).script.replies[funcNo].push_back(reply);
}

// The caller must hold mutex_. The script is copied into the customer, so using up its replies
// leaves scripts_ and defaultScript_ unchanged, and a later default does not reach customers
// already known.
WitnessServlet::Customer& WitnessServlet::customer(const std::string& userId) {
  auto it = customers_.find(userId);
  if (it != customers_.end()) return it->second;
  Customer& c = customers_[userId];
  auto s = scripts_.find(userId);
  c.script = s != scripts_.end() ? s->second : defaultScript_;
  return c;
}

DemoReply WitnessServlet::answer(const DemoRequest& request) {
  const std::string funcNo = request.param("funcNo");
  const std::string userId = request.param("user_id");
  std::lock_guard lock(mutex_);
  // Comes before the user_id check because this request is about a branch and needs no customer.
  if (funcNo == "501574") {
    return servletReply(
        Json::array({{{"count", std::to_string(customers_.size() + 1)}, {"org_id", request.param("org_id")}}}));
  }
  if (userId.empty()) return servletError("-1", "缺少参数:user_id");
  Customer& c = customer(userId);
  WitnessScript& s = c.script;
  // A queued reply goes before the normal handling and returns without touching the counters, so a
  // dropped poll does not bring the turn nearer. Normal uses up its entry and falls through to the
  // usual answer.
  if (auto q = s.replies.find(funcNo); q != s.replies.end() && !q->second.empty()) {
    auto reply = q->second.front();
    q->second.pop_front();
    switch (reply) {
      case WitnessScript::Reply::NotJson:
        return DemoReply::text("<html><body>系统维护中</body></html>", "text/html; charset=utf-8");
      case WitnessScript::Reply::Drop:
        return DemoReply::dropped();
      case WitnessScript::Reply::Empty:
        return servletReply();
      case WitnessScript::Reply::Normal:
        break;
    }
  }

  if (funcNo == "501570") {
    if (!s.joinError.empty()) return servletError("-501570", s.joinError);
    c.joined = true;
    c.polls = 0;
    c.placeAsks = 0;
    return servletReply(Json::array({{{"location", std::to_string(std::max(0, s.place - 1))},
                                      {"user_id", userId},
                                      {"org_id", request.param("org_id")}}}));
  }
  if (funcNo == "501575") {
    if (!c.joined) return servletReply();
    ++c.polls;
    if (c.polls <= s.failingPolls) return servletError("-501575", s.pollError);
    // With failingPolls 2 and turnAfterPolls 0, polls 1 and 2 fail and poll 3 gives 3 - 2 > 0, the
    // turn.
    const bool turn = c.polls - s.failingPolls > s.turnAfterPolls;
    return servletReply(Json::array({{{"flag", turn ? "true" : "false"}, {"user_id", userId}}}));
  }
  if (funcNo == "501586") {
    if (!c.joined) return servletReply();
    // From place 3 the answers run 3, 2, 1, 1.
    const int count = std::max(1, s.place - c.placeAsks);
    ++c.placeAsks;
    return servletReply(Json::array({{{"count", std::to_string(count)}, {"org_id", request.param("org_id")}}}));
  }
  if (funcNo == "501585") {
    if (!s.serverError.empty()) return servletError("-501585", s.serverError);
    const std::string conn = s.connStr.empty() ? roomAddress_ + ":" + userId : s.connStr;
    return servletReply(Json::array({{{"conn_str", conn}, {"user_id", userId}}}));
  }
  if (funcNo == "501583") {
    return servletReply(Json::array({{{"result_state", request.param("password").empty() ? "0" : "1"}}}));
  }
  if (funcNo == "501596" || funcNo == "501597") {
    // Only the join is undone here; the counters are reset by the next join.
    c.joined = false;
    return servletReply();
  }
  return servletError("-999", "不支持的功能号:" + funcNo);
}

}  // namespace demo
