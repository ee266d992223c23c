# Any bytes as the push channel's received stream, cut into chunks the input
# chooses, through the framing, the decoders and the reply handlers; and any
# JSON as the attributes of a packet to encode. Run it with
#   build-fuzz/fuzz/push_fuzz -max_total_time=60
juyue_fuzz(NAME push_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/push_fuzz.cpp DEPS quotes_data)
