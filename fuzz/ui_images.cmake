# Image files of any shape (PNG, JPEG, GIF, BMP) as the bundle, the picture
# cache and received chat files hand them in.
juyue_fuzz(NAME ui_images_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_images_fuzz.cpp DEPS pf_ui)
