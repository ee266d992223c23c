/*
 * Puts the image after the title by edge insets; a null image counts as zero width.
 */
#include "quotes/screens/PriceOrderArrow.h"

void placeOrderArrow(pf::Button& button, const pf::ImagePtr& image, float titleWidth) {
  button.setImage(image);
  const float imageWidth = image ? image->size().width : 0;
  button.setTitleEdgeInsets({0, 10 - imageWidth, 0, imageWidth});
  button.setImageEdgeInsets({0, titleWidth + 10, 0, -10 - titleWidth});
}
