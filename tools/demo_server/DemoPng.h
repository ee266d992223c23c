#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// The bytes of a PNG file of 8-bit pixels, row by row from the top:
// one byte a pixel for grey, three (red, green, blue) for colour. Stored
// without compression: the demo's pictures are small.
std::string pngOfGrey(int width, int height, const std::vector<uint8_t>& pixels);
std::string pngOfRgb(int width, int height, const std::vector<uint8_t>& pixels);

}  // namespace demo
