#pragma once

#include "store/VXSqlSession.h"

// What the quote database ("HQ") needs when it came back as the bundle's
// seed, rebuilt from it in place of a damaged file or having lost what was
// written since (its write-ahead log lost): the pool's refresh stamps go
// (the seed's stock table is not the one last fetched, so the pool reloads
// at once instead of searching a few seeded rows for 15 days). At each
// launch the favourites store and its copy in the key-value store
// ("kStkPoolChoose") are brought in line: the one that holds the later
// change (each says its count) wins. A file that lost its last changes
// gets the copy's list in its order, named from the stock table where it
// knows them (the file's, else the one the pool has loaded) and by their
// code until the first quote reply names them; a copy that missed a
// change, an earlier build's copy (no count) and one whose list does not
// read are written again from the store. An earlier build's copy goes into
// the store only when the file holds none of the person's favourites: the
// seed, or a file made bare without the favourites table.
class HQDatabaseRecovery {
 public:
  // Hooks recover() to the rebuild and opens an existing quote database at
  // once, so a damaged file is found and put right before the start-up
  // reads the pool's stamps; a missing file loses the stamps and is seeded
  // when the copy lists favourites; a seeded file, or a sound one that
  // reads as the seed (no received table), loses the stamps; then the
  // favourites and their copy are brought in line (a copy that user
  // defaults lost is written back). Nothing is decided while the store
  // cannot be read, and it then reads as unreadable until it has been
  // brought in line (at its first change), as does a store that takes no
  // write of a newer copy until it takes it. Call at launch; calling again
  // does no harm.
  static void install();
  // The favourites and their copy brought in line on the quote database as
  // it is now, deciding as at launch: for a change asked for while the
  // store cannot be read or may be behind its copy (storage that took no
  // write or could not be read at launch may now), or without its table.
  // Main thread.
  static void settle();
  // The hook, on the rebuilt database's session.
  static void recover(VXSqlSession& session);
};
