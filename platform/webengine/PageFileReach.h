#pragma once

#include <string>

// Which files the documents of the engine's pages may read. Every document
// of a page (the top one, its frames whatever their origin, their workers)
// reads files through requests the engine's web process makes, and the
// module of hosts/ asks this rule about each one: a file: URL is let
// through only when it names a file inside the bundle folder, or when it
// is the page's own top document (a file elsewhere that the application
// itself showed, such as a picture of the documents folder). Documents,
// Library and everything else of the person's stay out of reach, however
// the URL writes the path (escapes, "..", links).
//
// Compiled into both the application's engine library and the web-process
// module; it uses the standard library and GLib only.
namespace pf::page_files {

// The user message that hands the web processes the bundle's folder when
// it changed (they get it at their start, too).
inline constexpr const char* kBundleMessage = "pf-bundle-folder";

// Whether a document of the page whose top document is `pageURL` may load
// `url`: true for any URL that is not a file: one; for a file: URL, true
// when its path (decoded, with "..", "." and links resolved) lies inside
// `bundleFolder`, or when it is `pageURL` itself (fragments aside). A file:
// URL that cannot be read as a local path (another host, a zero byte) is
// refused, and so is every file when `bundleFolder` is "".
bool mayLoad(const std::string& url, const std::string& pageURL, const std::string& bundleFolder);

// The folder as the rule compares it: absolute, with links resolved.
std::string canonicalFolder(const std::string& folder);

}  // namespace pf::page_files
