# The stock pool at market size: replacing the stored table, one search keystroke.
juyue_bench(NAME stock_pool_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_pool_bench.cpp DEPS quotes_data)
