# The desktop window: from an input event to the frame shown in the window
# for a full-screen quote list being dragged, on a private Xvfb of its own.
juyue_bench(NAME desktop_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_window_bench.cpp
            DEPS pf_window pf_window_xtest pf_webengine quotes_screens)
