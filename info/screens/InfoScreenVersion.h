#pragma once

#include "Classes/AppEgine/Core/Other/UIDeviceCustom.h"

namespace infoscreens {

// Screens laid out for systems before 7.0 sit 40 or 60 points higher. The
// version is compared as a number ("10.0" is not before "7.0").
inline bool beforeSeven() { return UIDeviceCustom::systemVersionID() < 70000; }

}  // namespace infoscreens
