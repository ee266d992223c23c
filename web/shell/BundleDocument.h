#pragma once

#include <string>

// Whether a document was loaded from a file of the application's bundle:
// a file URL whose path, with "..", links and escapes resolved, lies inside
// the bundle folder. Remote pages, documents made from HTML texts or bytes
// ("" here) and files elsewhere (the documents folder) are not.
namespace BundleDocument {

bool contains(const std::string& documentURL);

}  // namespace BundleDocument
