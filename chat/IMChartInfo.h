#pragma once

#include <string>
#include <vector>

#include "store/PersistentRecord.h"

// One stored chat message of the owner.
class IMChartInfo : public PersistentRecord<IMChartInfo> {
 public:
  static constexpr const char* kClassName = "IMChartInfo";
  static constexpr const char* kPersonMessage = "1";
  static constexpr const char* kRoomMessage = "3";
  static const std::vector<Field>& fields() {
    static const std::vector<Field> list = {{"ownerId", &IMChartInfo::ownerId},   {"sourceId", &IMChartInfo::sourceId},
                                            {"targetId", &IMChartInfo::targetId}, {"content", &IMChartInfo::content},
                                            {"ctype", &IMChartInfo::ctype},       {"sendTime", &IMChartInfo::sendTime},
                                            {"msgType", &IMChartInfo::msgType},   {"roomId", &IMChartInfo::roomId}};
    return list;
  }

  std::string ownerId;
  std::string sourceId;  // the sender
  std::string targetId;  // the receiver
  std::string content;   // the text in the chat markup
  std::string ctype;     // always "1"
  std::string sendTime;
  std::string msgType;  // "1" person, "3" room
  std::string roomId;   // room messages only
};
