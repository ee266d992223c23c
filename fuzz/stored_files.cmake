# Files found on disk at start (user defaults, keychain) of any content.
# Seed it with one byte 0 or 1 followed by such a file.
juyue_fuzz(NAME stored_files_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/stored_files_fuzz.cpp DEPS pf_keychain pf_foundation)
