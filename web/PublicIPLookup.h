#pragma once

#include <functional>
#include <string>
#include <string_view>

// The device's public IP address as the firm's lookup service sees it. The
// service answers a short script holding one JSON object whose "cip" is
// the address; the host is ours (the host table sends it to the demo
// server). Any failure gives "0.0.0.0".
namespace PublicIPLookup {

inline constexpr const char* kURL = "http://iplookup.juyue.com.cn/cityjson?ie=utf-8";
inline constexpr double kTimeoutSeconds = 8;
inline constexpr const char* kUnknown = "0.0.0.0";

// The "cip" text of the first "{...}" of the body; "0.0.0.0" when there
// are no braces, no JSON object between them or no text "cip".
std::string addressFromBody(std::string_view body);
// Waits for the lookup on the calling thread (never the main thread's
// way: the URL-loading thread of a page call).
std::string fetchBlocking(double timeoutSeconds = kTimeoutSeconds);
// Looks the address up off the main thread; `done` runs on the main run
// loop.
void fetch(std::function<void(const std::string&)> done, double timeoutSeconds = kTimeoutSeconds);

}  // namespace PublicIPLookup
