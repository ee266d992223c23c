# Quote replies of any shape through the envelope and every converter, read
# both as the quote service reads them and as parsed trees. Seed
# it with the test fixtures, e.g.
#   mkdir -p /tmp/qc && cp quotes/data/testdata/*.json /tmp/qc
#   build-fuzz/fuzz/quote_converters_fuzz /tmp/qc -max_total_time=60
juyue_fuzz(NAME quote_converters_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/quote_converters_fuzz.cpp DEPS quotes_data)
