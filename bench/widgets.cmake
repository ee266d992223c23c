# Layout passes of the layout container, and scale-and-crop of a photo.
juyue_bench(NAME widgets_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgets_bench.cpp DEPS widgets)
