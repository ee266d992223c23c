# A module switch by message, through the UI engine and the tab controller,
# to the next frame drawn.
juyue_bench(NAME shell_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp DEPS shell)
