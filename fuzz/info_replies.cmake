# Information replies of any shape through the service's dispatcher and
# every converter. Seed it with replies such as
# {"error_no":"0","results":[{"title":"t","guid":"1"}]} preceded by one
# byte that picks the request.
juyue_fuzz(NAME info_replies_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/info_replies_fuzz.cpp DEPS info)
