# Drawing the intraday and five-day time-line charts.
juyue_bench(NAME timeline_charts_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_charts_bench.cpp DEPS quotes_charts)
