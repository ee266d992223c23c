# Certificates of any shape (PKCS#7 bundles, DER certificates, in Base64 or
# not) through the import, and the signing that reads what was stored.
juyue_fuzz(NAME cert_import_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/cert_import_fuzz.cpp DEPS web_cert)
