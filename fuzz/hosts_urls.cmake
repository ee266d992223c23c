# Host table texts and URLs of any shape: JUYUE_HOSTS loading, URL
# rewriting and escaping, and the percent-encodings.
juyue_fuzz(NAME hosts_urls_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/hosts_urls_fuzz.cpp DEPS pf_net)
