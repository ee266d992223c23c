# A 50-row quote list: the rows through the table base, the reload and the
# next frame of the visible rows laid out, drawn and painted.
juyue_bench(NAME quote_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_list_bench.cpp DEPS quotes_screens)
