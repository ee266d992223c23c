# Trade, fund and Hong Kong connect replies of any shape through the
# servlet envelope, the dispatchers and every row converter. Seed it with
# replies such as {"error_no":"0","results":[{"fund_account":"1"}]}
# preceded by one byte that picks the request.
juyue_fuzz(NAME trade_replies_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/trade_replies_fuzz.cpp DEPS trade)
