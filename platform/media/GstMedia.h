#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/ClipDecoder.h"

// The media module's GStreamer side (see MediaModule).
namespace pf::gst {

// Starts GStreamer once; false with why when it cannot start.
bool start(std::string& why);
std::unique_ptr<ClipDecoder> openClip(const std::string& path, ClipDecoder::Callbacks callbacks, std::string& why);
bool writeClip(const std::string& path, const std::vector<ClipFrame>& pictures, int framesPerSecond, std::string& why);

}  // namespace pf::gst
