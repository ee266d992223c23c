# The XML node tree over any bytes: bundle configuration files and XML replies.
juyue_fuzz(NAME xml_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/xml_fuzz.cpp DEPS core_other)
