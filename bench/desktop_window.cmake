# The desktop window: from an input event to the frame shown in the window
# for a full-screen quote list being dragged. Needs a display; it starts a
# private Xvfb when DISPLAY is unset (the test support's).
pkg_check_modules(BENCH_XTEST REQUIRED IMPORTED_TARGET x11 xtst)
juyue_bench(NAME desktop_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_window_bench.cpp
            DEPS pf_window quotes_screens pf_testing PkgConfig::BENCH_XTEST)
