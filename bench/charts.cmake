# Indicator mathematics of the K-line chart's lower panes.
juyue_bench(NAME charts_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/charts_bench.cpp DEPS quotes_charts)
