# The shared HTTP request queue against a loopback server.
juyue_bench(NAME request_queue_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/request_queue_bench.cpp DEPS vxnet pf_testing)
