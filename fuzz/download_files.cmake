# A download's temporary file of any content, as an earlier run left it.
juyue_fuzz(NAME download_files_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_files_fuzz.cpp DEPS vxnet)
