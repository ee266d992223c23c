# Property lists and the Base64 inside them, as read from bundle and page files.
juyue_fuzz(NAME plist_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/plist_fuzz.cpp DEPS pf_foundation)
