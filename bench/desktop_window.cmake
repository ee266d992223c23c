# The desktop window: from an input event to the frame shown in the window
# for a full-screen quote list being dragged, on a private Xvfb of its own;
# and juyue itself in a window, its wheel dragged right after the update
# alert with the web engine on and off.
juyue_bench(NAME desktop_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_window_bench.cpp
            DEPS pf_window pf_window_xtest pf_webengine quotes_screens)
target_compile_definitions(desktop_window_bench PRIVATE JUYUE_EXECUTABLE="$<TARGET_FILE:juyue>"
                           JUYUE_DEMO_SERVER="$<TARGET_FILE:juyue_demo_server>"
                           JUYUE_FIRST_LAUNCH="${JUYUE_ROOT}/app/session-1-first-launch.txt"
                           JUYUE_BUNDLE_DIR="${JUYUE_BUNDLE_DIR}")
add_dependencies(desktop_window_bench juyue juyue_demo_server)
