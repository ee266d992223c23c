/*
 * Runs one push session at a time. startup opens the socket, a successful connect installs
 * notification observers, and replies then arrive as notifications that are turned into calls on
 * the registered nodes. The session key reply triggers the log-in, and a log-in result of "0"
 * starts the heartbeat. shutDown undoes all this but keeps the nodes, so another startup can
 * follow.
 */
#include "quotes/data/IMController.h"

#include <algorithm>
#include <charconv>

#include "Classes/AppEgine/Core/LocalService.h"
#include "platform/foundation/Log.h"
#include "platform/net/HostTable.h"
#include "quotes/data/HQFunction1.h"
#include "quotes/data/HQFunction10000.h"
#include "quotes/data/HQFunction10001.h"
#include "quotes/data/HQFunction10003.h"
#include "quotes/data/HQFunction101.h"
#include "quotes/data/HQFunction103.h"
#include "quotes/data/HQFunction3.h"
#include "quotes/data/HQFunction99.h"
#include "quotes/data/HQPushBeansJson.h"
#include "quotes/data/IMBaseFunction.h"
#include "quotes/data/IMHandleService.h"
#include "quotes/data/IMLiveKeeper.h"
#include "quotes/data/IMNetworkDelegate.h"

using Json = nlohmann::json;

namespace {

std::shared_ptr<IMController>& instanceSlot() {
  static std::shared_ptr<IMController> instance;
  return instance;
}

// The posted attribute list, or an empty one.
Json attributes(const pf::Notification& notification) {
  if (!notification.userInfo.is_object()) return Json::array();
  auto it = notification.userInfo.find(IMBaseFunction::kReturnDataKey);
  // A value that is not an array counts as empty, so callers need to test only empty() before they
  // index.
  return it != notification.userInfo.end() && it->is_array() ? *it : Json::array();
}

// Attribute 0 as text; "" when there is none.
std::string firstText(const pf::Notification& notification) {
  Json attrs = attributes(notification);
  // The type test keeps get from throwing on a number: [0] and [] both give "", while ["0"] gives
  // "0".
  return !attrs.empty() && attrs[0].is_string() ? attrs[0].get<std::string>() : std::string();
}

// The posted bean; none when the user info holds something else.
template <class Bean>
std::optional<Bean> bean(const pf::Notification& notification) {
  if (!notification.userInfo.is_object() || !notification.userInfo.contains(IMBaseFunction::kReturnDataKey)) {
    return std::nullopt;
  }
  // The conversion throws when a field has the wrong type, such as text where a number belongs;
  // the whole reply is then dropped.
  try {
    return notification.userInfo[IMBaseFunction::kReturnDataKey].get<Bean>();
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<IMController> IMController::shareInstance() {
  auto& instance = instanceSlot();
  // Made as a shared_ptr because startup and observe rely on weak_from_this, which is empty for an
  // object no shared_ptr owns.
  if (!instance) instance = std::make_shared<IMController>();
  return instance;
}

// Drops the slot's reference only: while a caller still holds the controller, its destructor, and
// with it the shut-down, waits.
void IMController::kill() { instanceSlot().reset(); }

IMController::IMController() { setDataMgr(std::make_shared<IMDataManager>()); }

void IMController::setDataMgr(std::shared_ptr<IMDataManager> manager) {
  dataMgr_ = std::move(manager);
  // A null store is kept but gets no seams; startup needs a real one, since it uses dataMgr_
  // untested.
  if (!dataMgr_) return;
  // The chat data store lies below this library: it makes its keep-alive
  // keeper, finds the store the single controller holds and would tell the
  // controller of a change of the system notices through these. This
  // controller offers no unreadSysInfoChange, so that seam stays empty.
  IMDataManager::Seams seams;
  seams.makeLiveKeeper = []() -> std::shared_ptr<IMLiveKeeping> { return std::make_shared<IMLiveKeeper>(); };
  // Looks the controller up at each call instead of capturing this, so the store holds no pointer
  // to its owner. A call after kill() makes a new controller.
  seams.controllerStore = [] { return IMController::shareInstance()->dataMgr(); };
  dataMgr_->setSeams(std::move(seams));
}

IMController::~IMController() {
  shutDown();
  // Needed besides shutDown, which returns early when not running: didConnectSuccess can have
  // added observers without a startup.
  pf::NotificationCenter::defaultCenter().removeObserver(this);
}

bool IMController::registToController(const std::shared_ptr<IIMitem>& node) {
  std::lock_guard lock(nodesMutex_);
  // Nodes are compared by pointer, so two objects of one class both fit, while null and a repeat
  // are refused.
  if (!node || std::find(imNodes_.begin(), imNodes_.end(), node) != imNodes_.end()) return false;
  imNodes_.push_back(node);
  return true;
}

void IMController::unRegistFromController(const std::shared_ptr<IIMitem>& node) {
  std::lock_guard lock(nodesMutex_);
  std::erase(imNodes_, node);
}

std::vector<std::shared_ptr<IIMitem>> IMController::imNodes() const {
  std::lock_guard lock(nodesMutex_);
  return imNodes_;
}

void IMController::setImNodes(std::vector<std::shared_ptr<IIMitem>> nodes) {
  std::lock_guard lock(nodesMutex_);
  // Replaces the list as given; the caller must keep out nulls and duplicates, which only
  // registToController checks.
  imNodes_ = std::move(nodes);
}

void IMController::forEachNode(const std::function<void(IIMitem&)>& call) const {
  // Walks a copy, with the lock released, so a node may register or unregister nodes from inside
  // its callback without a deadlock. The copy keeps every node alive for the round, and one
  // removed midway is still called.
  for (const auto& node : imNodes()) call(*node);
}

void IMController::startup() {
  if (isRun_) {
    pf::log("异常！出现重复启动！");
    return;
  }
  dataMgr_->getIMCurrentData();

  std::string host = kPushServerHost;
  int32_t port = kPushServerPort;
  // Host and port change together or not at all: "local:9" gives host "local" and port 9, while an
  // entry with no colon, or no number after the last one, leaves both constants in place.
  if (auto mapped = pf::HostTable::shared().lookup(host)) {
    size_t colon = mapped->rfind(':');
    int32_t mappedPort = 0;
    if (colon != std::string::npos &&
        std::from_chars(mapped->data() + colon + 1, mapped->data() + mapped->size(), mappedPort).ec == std::errc()) {
      host = mapped->substr(0, colon);
      port = mappedPort;
    }
  }
  auto codec = std::make_shared<IMNetworkDelegate>();
  // A weak pointer lets the codec report connection events without keeping the controller alive.
  codec->setNetStatusChangeDelegate(weak_from_this());
  csocket_ = std::make_shared<ClientSocket>();
  csocket_->startListener(host, port, kConnectTimeout, codec);
  // Set before the nodes are told, so a node that calls shutDown from imctl_willConnect does stop
  // the session.
  isRun_ = true;
  forEachNode([](IIMitem& node) { node.imctl_willConnect(); });
}

void IMController::shutDown() {
  // Disconnects, resigning active and the destructor all lead here, so a call when nothing runs
  // must do nothing and send no second notice.
  if (!isRun_) return;
  dataMgr_->setIMUserOutLine();
  dataMgr_->shutdownIMheart();
  dataMgr_->dealocIMCurrentData();
  // Replies posted from here on find no observer and reach no node.
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  // Moved out first, so csocket_ is already null whatever closeListener calls back.
  if (auto socket = std::move(csocket_)) socket->closeListener();
  isRun_ = false;
  LocalService::sendGlobleNotice(kDisconnectedNotice);
}

void IMController::appWillResignActive() { shutDown(); }

void IMController::observe(const char* name, void (IMController::*handler)(const pf::Notification&)) {
  std::weak_ptr<IMController> weak = weak_from_this();
  // The observer is filed under this for removal but holds the controller weakly; lock() then
  // keeps it alive until the handler returns, even if a node calls kill().
  pf::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak, handler](const pf::Notification& n) {
    if (auto self = weak.lock()) ((*self).*handler)(n);
  });
}

void IMController::didConnectSuccess() {
  pf::log("连接建立成功，开始尝试登录");
  // A connection is made once per start-up; never observe twice.
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  // Nothing is sent on connecting: the log-in waits for the session key, which this first
  // notification brings.
  observe(HQFunction1::kNotification, &IMController::getSessionKey);
  observe(HQFunction3::kNotification, &IMController::loginResultReturn);
  observe(HQFunction99::kNotification, &IMController::checkNetResultReturn);
  observe(HQFunction101::kNotification, &IMController::subscribeResultReturn);
  observe(HQFunction103::kNotification, &IMController::cancelSubscribeResultReturn);
  observe(HQFunction10000::kNotification, &IMController::stockInfoResultReturn);
  observe(HQFunction10001::kNotification, &IMController::stockDetailExchangeResultReturn);
  observe(HQFunction10003::kNotification, &IMController::stockTimeInfoResultReturn);
}

void IMController::handleDidDisConnect() {
  pf::log("连接已经被关闭");
  // The nodes hear of the loss while isRun_ is still true, so a startup from this callback is
  // refused as a repeat.
  forEachNode([](IIMitem& node) { node.imctl_didDisConnect(); });
  shutDown();
}

void IMController::handleConnectTimeOut() {
  pf::log("immain:connect time out!");
  // Only reports: isRun_ stays true, and startup is refused, until a shutDown follows.
  forEachNode([](IIMitem& node) { node.imctl_connectTimeOut(); });
  LocalService::sendGlobleNotice(kConnectTimeoutNotice);
}

void IMController::handleReadTimeOut() {}
void IMController::handleReadMaxOut() {}
void IMController::handleWriteTimeOut() {}

void IMController::handleConnectDownOrNil() { shutDown(); }

void IMController::getSessionKey(const pf::Notification& notification) {
  // A missing key becomes "", for which doLogin sends nothing.
  IMHandleService().doLogin(firstText(notification));
}

void IMController::loginResultReturn(const pf::Notification& notification) {
  // Only the text "0" is success; an empty list, the number 0 or other text counts as a failed
  // log-in, which leaves the connection open.
  if (firstText(notification) == "0") {
    dataMgr_->startIMHeartBeating();
    forEachNode([](IIMitem& node) { node.imctl_loginSuccess(); });
  } else {
    forEachNode([](IIMitem& node) { node.imctl_loginFail(""); });
  }
}

void IMController::checkNetResultReturn(const pf::Notification& notification) {
  pf::log("测速响应包结果返回" + firstText(notification));
}

void IMController::subscribeResultReturn(const pf::Notification& notification) {
  std::string result = firstText(notification);
  pf::log("订阅请求应答结果返回" + result);
  // Called for any result text, whatever the callback's name suggests, so the node must judge the
  // text itself.
  forEachNode([&](IIMitem& node) { node.subscribeResultReturnSuc(result); });
}

void IMController::cancelSubscribeResultReturn(const pf::Notification& notification) {
  pf::log("取消订阅应答结果返回" + firstText(notification));
}

void IMController::stockInfoResultReturn(const pf::Notification& notification) {
  if (auto info = bean<HQ_push_trade_info>(notification)) {
    // The nodes get a reference to a bean that lives only until this handler returns; one that
    // keeps it must copy it.
    forEachNode([&](IIMitem& node) { node.stockInfoResultSuc(*info); });
  }
}

void IMController::stockDetailExchangeResultReturn(const pf::Notification& notification) {
  if (auto detail = bean<HQ_push_trade_his>(notification)) {
    forEachNode([&](IIMitem& node) { node.stockDetailExchangeResultSuc(*detail); });
  }
}

void IMController::stockTimeInfoResultReturn(const pf::Notification& notification) {
  if (auto point = bean<HQ_push_stock_time>(notification)) {
    forEachNode([&](IIMitem& node) { node.stockTimeInfoResultSuc(*point); });
  }
}
