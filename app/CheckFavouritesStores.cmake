# After the favourites sessions: the favourites store (the quote database)
# and its key-value copy ("kStkPoolChoose") hold the same favourites, all
# of them, in the order the user made them (the defaults seeded, then the
# two added from the search), also after the store was restored from the
# copy; and after the clean exit the database's main file holds them
# alone: no write-ahead log beside it holds data. Both say the same change
# (the store's count and the copy's "kStkPoolChooseCount"). -DEXPECTED=A,B,..
# names another list.
set(expected SH:602088 SH:000001 SZ:399001 SH:600000 SH:600008)
if(EXPECTED)
  string(REPLACE "," ";" expected "${EXPECTED}")
endif()
set(database ${HOME}/Documents/HQ.sqlite)
# Looked at before anything opens the database again.
if(EXISTS ${database}-wal)
  file(SIZE ${database}-wal wal)
  if(NOT wal EQUAL 0)
    message(FATAL_ERROR "after the clean exit ${database}-wal still holds ${wal} bytes")
  endif()
endif()
file(READ ${HOME}/Library/Preferences/juyue.json defaults)
string(JSON copy GET "${defaults}" kStkPoolChoose)
string(REPLACE "," ";" copied "${copy}")
if(NOT copied STREQUAL expected)
  message(FATAL_ERROR "kStkPoolChoose lists \"${copy}\", not ${expected}")
endif()
execute_process(COMMAND sqlite3 -readonly ${database}
                        "SELECT market || ':' || stkCode FROM t_choose_pricelist_info ORDER BY rowid"
                RESULT_VARIABLE status OUTPUT_VARIABLE rows ERROR_VARIABLE err)
string(STRIP "${rows}" rows)
string(REPLACE "\n" ";" stored "${rows}")
if(NOT status EQUAL 0 OR NOT stored STREQUAL expected)
  message(FATAL_ERROR "the favourites store holds \"${rows}\", not ${expected} (${status}: ${err})")
endif()
string(JSON copiedCount ERROR_VARIABLE noCount GET "${defaults}" kStkPoolChooseCount)
execute_process(COMMAND sqlite3 -readonly ${database} "SELECT change_count FROM t_choose_pricelist_count"
                RESULT_VARIABLE status OUTPUT_VARIABLE count ERROR_VARIABLE err)
string(STRIP "${count}" count)
if(noCount OR NOT status EQUAL 0 OR NOT count STREQUAL copiedCount OR count LESS 1)
  message(FATAL_ERROR "the store says change \"${count}\" (${status}: ${err}), the copy \"${copiedCount}\"")
endif()
# A database file set aside as damaged is kept for what it held: an empty
# one holds nothing, and launches on a full disk must not pile them up.
file(GLOB aside ${database}.corrupt*)
foreach(file IN LISTS aside)
  file(SIZE ${file} size)
  if(file MATCHES "\\.corrupt(\\.[0-9]+)?$" AND size EQUAL 0)
    message(FATAL_ERROR "${file} was set aside with nothing in it")
  endif()
endforeach()
message("both stores hold ${expected}, change ${count}")
