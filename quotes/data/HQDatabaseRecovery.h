#pragma once

#include "store/VXSqlSession.h"

// What the quote database ("HQ") needs when it came back as the bundle's
// seed, rebuilt from it in place of a damaged file or having lost what was
// written since (its write-ahead log lost): the pool's refresh stamps go
// (the seed's stock table is not the one last fetched, so the pool reloads
// at once instead of searching a few seeded rows for 15 days), and the
// favourites, when the file holds none, come back from the key-value
// store's copy ("kStkPoolChoose") in its order, named from the seed's stock
// table where it knows them and by their code until the first quote reply
// names them. A file that is the one last written is left as it is, even
// with no favourite in it.
class HQDatabaseRecovery {
 public:
  // Hooks recover() to the rebuild and opens an existing quote database at
  // once, so a damaged file is found and put right before the start-up
  // reads the pool's stamps; a missing file is seeded when the copy lists
  // favourites; a seeded file, or a sound one that reads as the seed (no
  // received table), loses the stamps and gets the copy's favourites; a copy
  // of the favourites that user defaults lost (found damaged and started
  // again) is written back from the store. Call at launch; calling again
  // does no harm.
  static void install();
  // The hook, on the rebuilt database's session.
  static void recover(VXSqlSession& session);
};
