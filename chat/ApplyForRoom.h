/*
 * Describes a room application as a stored record, its static list pairing stored names with
 * members for the base class template.
 */
#pragma once

#include <string>
#include <vector>

#include "chat/SysApplication.h"

// A room application, shown as a system notice.
class ApplyForRoom : public SysApplication<ApplyForRoom> {
 public:
  static constexpr const char* kClassName = "ApplyForRoom";
  static const std::vector<Field>& fields() {
    // List order is column order, so target_id comes first after pk and owner_id last, although
    // ownerId is declared apart from read and handed, which are inherited.
    static const std::vector<Field> list = {
        {"targetId", &ApplyForRoom::targetId}, {"targetName", &ApplyForRoom::targetName},
        {"roomId", &ApplyForRoom::roomId},     {"roomName", &ApplyForRoom::roomName},
        {"content", &ApplyForRoom::content},   {"read", &ApplyForRoom::read},
        {"handed", &ApplyForRoom::handed},     {"ownerId", &ApplyForRoom::ownerId}};
    return list;
  }

  std::string targetId;  // the user concerned
  std::string targetName;
  std::string roomId;
  std::string roomName;
  std::string content;
  std::string ownerId;
};
