# Drawing one chart frame through the platform's graphics context and view tree.
juyue_bench(NAME ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp DEPS pf_ui)
