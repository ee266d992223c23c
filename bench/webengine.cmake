# The browser engine behind the web view: cold start, a bundle page loaded,
# a script and an application-scheme request answered. Needs a display; it
# starts a private Xvfb when DISPLAY is unset (the test support's).
juyue_bench(NAME webengine_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/webengine_bench.cpp DEPS pf_webengine pf_testing)
