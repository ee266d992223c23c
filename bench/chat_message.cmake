# One long chat message: parsed, laid out in its bubble and drawn as the
# conversation shows it, for messages of 2,000 to 100,000 characters.
juyue_bench(NAME chat_message_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_message_bench.cpp DEPS chat_screens)
