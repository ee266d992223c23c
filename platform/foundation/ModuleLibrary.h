#pragma once

#include <string>

namespace pf {

// Opens the shared library `fileName` from the executable's folder and
// returns the address of its entry function `symbol`, or null with `why`
// set. Parts of the application that would map large libraries (the
// browser engine, the media decoders) live in such modules, loaded only
// when first needed.
void* loadModuleEntry(const std::string& fileName, const char* symbol, std::string& why);

}  // namespace pf
