#pragma once

#include <cstdint>

#include "store/ObjectStore.h"

// The base of the stores of persisted objects that keep a row limit.
class BaseDataManager {
 public:
  virtual ~BaseDataManager() = default;
  // When more than `maxCount` objects of the class are stored, the older
  // half of them goes first; then the object is saved.
  void saveObjOnDB(PersistentObject& object, int32_t maxCount);
  void deleteObjOnDB(PersistentObject& object);
};
