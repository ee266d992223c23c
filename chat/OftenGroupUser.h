/*
 * Describes one stored record that ties an owner to a user, with two integers beside them, and
 * lists its columns in a static table.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/PersistentRecord.h"

// A frequent contact of the owner.
class OftenGroupUser : public PersistentRecord<OftenGroupUser> {
 public:
  static constexpr const char* kClassName = "OftenGroupUser";
  // The table is built on the first call and shared by later ones.
  static const std::vector<Field>& fields() {
    static const std::vector<Field> list = {{"ownerId", &OftenGroupUser::ownerId},
                                            {"userId", &OftenGroupUser::userId},
                                            {"x", &OftenGroupUser::x},
                                            {"y", &OftenGroupUser::y}};
    return list;
  }

  std::string ownerId;
  std::string userId;
  int32_t x = 0;
  int32_t y = 0;
};
