#pragma once

#include <cstdint>

#include "store/PersistentRecord.h"

// What the two kinds of system notice (friend and room applications) share:
// the read and handled flags, which move from 0 to 1 only.
template <class T>
class SysApplication : public PersistentRecord<T> {
 public:
  bool isRead() const { return read == 1; }
  // Saves only a record that is stored already.
  void doRead() {
    read = 1;
    if (this->existsInDB()) this->save();
  }
  bool isHanded() const { return handed == 1; }
  void doHanded() {
    handed = 1;
    if (this->existsInDB()) this->save();
  }

  int32_t read = 0;
  int32_t handed = 0;
};
