# One landscape K-line chart frame: candles, averages, a lower pane, labels and the title row.
juyue_bench(NAME kline_chart_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/kline_chart_bench.cpp DEPS quotes_charts demo_server)
