# Chat: one long message parsed, laid out in its bubble and drawn, for
# messages of 2,000 to 100,000 characters; a 100 MiB received file
# downloaded from a loopback server.
juyue_bench(NAME chat_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_bench.cpp DEPS chat_screens pf_testing)
