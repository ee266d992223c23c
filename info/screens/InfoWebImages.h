#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace infoscreens {

// Shows the picture of a web address in the view through the shared web
// image loader, whose disk cache is the application's picture cache
// (FileManager), set on first use.
void loadWebImage(const std::shared_ptr<pf::ImageView>& view, const std::string& url);

}  // namespace infoscreens
