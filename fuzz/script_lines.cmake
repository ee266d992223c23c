# Scripted-session lines of any shape through the session's word splitter.
juyue_fuzz(NAME script_lines_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_lines_fuzz.cpp DEPS pf_ui)
