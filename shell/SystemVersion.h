#pragma once

#include <cstdlib>
#include <string>

#include "platform/foundation/Device.h"

// The two ways the shell's screens test the system version: the version
// text compared with "7.0" as a text, and the text read as a number.
namespace shellversion {

inline bool textBelowSeven() { return pf::Device::systemVersion() < std::string("7.0"); }

inline double number() { return std::strtod(pf::Device::systemVersion().c_str(), nullptr); }

}  // namespace shellversion
