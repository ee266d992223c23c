#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// Shows `image` on a header button just right of its title, `titleWidth`
// points wide: the title moves left by the image's width, the image right
// past the title and a 10-point gap.
void placeOrderArrow(pf::Button& button, const pf::ImagePtr& image, float titleWidth);
