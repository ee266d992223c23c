/*
 * Saves and deletes persisted objects through the shared ObjectStore, trimming an overfull class
 * before the save.
 */
#include "store/BaseDataManager.h"

void BaseDataManager::saveObjOnDB(PersistentObject& object, int32_t maxCount) {
  ObjectStore& store = ObjectStore::shared();
  if (store.count(object) > maxCount) {
    std::vector<int64_t> keys = store.keys(object);
    if (keys.size() >= 2) {
      // The division rounds down: 11 keys lose 5.
      for (size_t i = 0; i < keys.size() / 2; ++i) store.removeKey(object, keys[i]);
    }
  }
  store.save(object);
}

void BaseDataManager::deleteObjOnDB(PersistentObject& object) { ObjectStore::shared().remove(object); }
