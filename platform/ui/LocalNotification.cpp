/*
 * Keeps scheduled notifications in one in-memory list, each entry with a one-shot timer on the
 * main run loop. An entry leaves the list when its timer fires and delivers it, or when
 * cancelAll() empties the list.
 */
#include "platform/ui/LocalNotification.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace pf {

nlohmann::json LocalNotification::toJson() const {
  return {{"fireDate", fireDate},       {"timeZone", timeZone},   {"alertBody", alertBody},
          {"alertAction", alertAction}, {"soundName", soundName}, {"userInfo", userInfo}};
}

namespace LocalNotifications {

namespace {

struct Pending {
  LocalNotification notification;
  TimerRef timer;
};

std::vector<std::shared_ptr<Pending>>& pending() {
  static std::vector<std::shared_ptr<Pending>> list;
  return list;
}

}  // namespace

void schedule(const LocalNotification& notification) {
  auto entry = std::make_shared<Pending>();
  entry->notification = notification;
  // The entry owns its timer, so a strong capture in the timer's callback would tie the two in a
  // cycle.
  std::weak_ptr<Pending> weak = entry;
  // A fire date already past delivers in the next turn.
  double wait = std::max(0.0, notification.fireDate - now());
  entry->timer = RunLoop::main().scheduleTimer(wait, false, [weak] {
    auto entry = weak.lock();
    if (!entry) return;
    // Off the list before delivery, so a handler that asks scheduled() no longer sees it; the
    // local pointer keeps the entry alive.
    std::erase(pending(), entry);
    Application::shared().receiveLocalNotification(entry->notification.toJson());
  });
  pending().push_back(std::move(entry));
}

std::vector<LocalNotification> scheduled() {
  std::vector<LocalNotification> out;
  for (auto& p : pending()) {
    if (p->timer && p->timer->isValid()) out.push_back(p->notification);
  }
  return out;
}

void cancelAll() {
  for (auto& p : pending()) {
    if (p->timer) p->timer->invalidate();
  }
  pending().clear();
}

}  // namespace LocalNotifications

}  // namespace pf
