# Layout passes of the layout container, scale-and-crop of a photo, and a
# grid of 1,000 cells scrolled end to end.
juyue_bench(NAME widgets_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets_bench.cpp DEPS widgets)
