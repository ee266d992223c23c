#pragma once

#include "store/VXSqlSession.h"

// What the quote database ("HQ") needs when a damaged file of it has been
// replaced by the bundle's seed: the pool's refresh stamps go (the seed's
// stock table is not the one last fetched, so the pool reloads at once
// instead of searching a few seeded rows for 15 days), and the favourites,
// when the old file yielded none, come back from the key-value store's copy
// ("kStkPoolChoose"), named from the seed's stock table where it knows them
// and by their code until the first quote reply names them.
class HQDatabaseRecovery {
 public:
  // Hooks recover() to the rebuild and opens an existing quote database at
  // once, so a damaged file is found and put right before the start-up
  // reads the pool's stamps; a copy of the favourites that user defaults
  // lost (found damaged and started again) is written back from the store.
  // Call at launch; calling again does no harm.
  static void install();
  // The hook, on the rebuilt database's session.
  static void recover(VXSqlSession& session);
};
