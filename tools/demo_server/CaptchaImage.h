#pragma once

#include <string>
#include <string_view>

namespace demo {

// The picture of a captcha: its digits drawn dark on a light, speckled
// ground, as the bytes of a greyscale PNG file.
std::string captchaPng(std::string_view digits);

// The digits a captcha picture shows for a captcha key: its last four
// digits ("0000" when the key has none).
std::string captchaDigits(std::string_view mobileKey);

}  // namespace demo
