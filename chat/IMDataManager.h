#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "chat/IMCurrentData.h"
#include "quotes/data/IMLiveKeeper.h"
#include "store/BaseDataManager.h"

// The chat data manager, as far as the push controller uses it: the current
// chat state and the push channel's keep-alive. It lives in this header
// because the chat library has no sources yet; whoever includes it links
// the quote data library, which holds the keep-alive. Its chat records are
// kept through the row-limited object store of its base.
class IMDataManager : public BaseDataManager {
 public:
  // The current state, created empty when there is none.
  std::shared_ptr<IMCurrentData> getIMCurrentData() {
    if (!imCurrentData_) {
      imCurrentData_ = std::make_shared<IMCurrentData>();
      addGroupDic_ = nlohmann::json::object();
    }
    return imCurrentData_;
  }

  void setIMUserOutLine() { getIMCurrentData()->userState = IMCurrentData::kOffline; }

  void shutdownIMheart() {
    if (imLiveKeeper_) imLiveKeeper_->shutDown();
  }

  // Empties the state's lists at shutdown; the group lists become absent.
  void dealocIMCurrentData() {
    if (!imCurrentData_) return;
    IMCurrentData& data = *imCurrentData_;
    data.groupUserList.reset();
    data.groupInfoList.reset();
    data.unreadMsgOnGroupUser = nlohmann::json::object();
    data.currentChartView = nlohmann::json::object();
    data.chartingList = nlohmann::json::array();
    data.roomChartingList = nlohmann::json::array();
    data.currentRoomChartView = nlohmann::json::object();
    data.roomList = nlohmann::json::array();
  }

  // A keep-alive packet every 30 s from now on.
  void startIMHeartBeating() {
    if (!imLiveKeeper_) imLiveKeeper_ = std::make_shared<IMLiveKeeper>();
    imLiveKeeper_->startLiveKeeper();
  }

  const std::shared_ptr<IMCurrentData>& imCurrentData() const { return imCurrentData_; }
  const std::shared_ptr<IMLiveKeeper>& imLiveKeeper() const { return imLiveKeeper_; }

 private:
  std::shared_ptr<IMCurrentData> imCurrentData_;
  std::shared_ptr<IMLiveKeeper> imLiveKeeper_;
  nlohmann::json addGroupDic_;
};
