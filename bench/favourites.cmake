# The favourites page's reply for 50 favourites: the store updated and read
# back, the list redrawn.
juyue_bench(NAME favourites_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/favourites_bench.cpp DEPS quotes_screens)
