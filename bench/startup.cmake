# The application's start-up: a cold launch to the first screen drawn, and
# the resident memory it leaves.
juyue_bench(NAME startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS shell demo_server)
