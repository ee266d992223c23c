# Quote reply parsing and conversion: K-line and stock-pool replies, beside
# simdjson's plain parse of the same bytes.
find_package(simdjson REQUIRED)
juyue_bench(NAME quote_converters_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_converters_bench.cpp DEPS quotes_data
            simdjson::simdjson)
