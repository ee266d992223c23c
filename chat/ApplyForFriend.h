/*
 * Describes a friend application as a stored record: the static list pairs stored names with
 * members, and the base class is given this class as its template argument.
 */
#pragma once

#include <string>
#include <vector>

#include "chat/SysApplication.h"

// A friend application, shown as a system notice.
class ApplyForFriend : public SysApplication<ApplyForFriend> {
 public:
  static constexpr const char* kClassName = "ApplyForFriend";
  static const std::vector<Field>& fields() {
    // The table keeps this order after pk, sourceId becoming source_id; read and handed are not
    // declared here but still need their entries.
    static const std::vector<Field> list = {
        {"sourceId", &ApplyForFriend::sourceId}, {"sourceName", &ApplyForFriend::sourceName},
        {"friendId", &ApplyForFriend::friendId}, {"content", &ApplyForFriend::content},
        {"groupId", &ApplyForFriend::groupId},   {"read", &ApplyForFriend::read},
        {"handed", &ApplyForFriend::handed},     {"ownerId", &ApplyForFriend::ownerId}};
    return list;
  }

  std::string sourceId;  // the applicant
  std::string sourceName;
  std::string friendId;
  std::string content;
  std::string groupId;
  std::string ownerId;
};
