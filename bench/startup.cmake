# The application's start-up: a cold launch to the first screen drawn, and
# the resident memory it leaves.
juyue_bench(NAME startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS shell demo_server)
# The executable itself, spawned: its start and what it holds resident.
target_compile_definitions(startup_bench PRIVATE JUYUE_EXECUTABLE="$<TARGET_FILE:juyue>"
                                                 JUYUE_BUNDLE_DIR="${JUYUE_BUNDLE_DIR}")
add_dependencies(startup_bench juyue)
