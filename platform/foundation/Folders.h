#pragma once

#include <string>

// The application's folders. The home is chosen at start (`juyue --home DIR`,
// a temporary folder in tests); the bundle is the read-only `resources/`.
// Both are absolute paths, a relative folder given being taken from the
// working folder at the moment it is set (or first read from the
// environment).
namespace pf::Folders {

// Sets the home folder and creates Documents, Library/Caches and tmp in it.
// The home becomes the person's alone: the home and those folders 0700,
// and what the process makes from then on readable by the person only (the
// file-creation mask 077). A home that others could read (made by an
// earlier build) loses the group's and others' access on every entry of
// Documents, Library and tmp.
void setHome(const std::string& home);
std::string home();
std::string documents();
std::string library();
std::string caches();
std::string tmp();

void setBundle(const std::string& bundle);
// The bundle folder: JUYUE_BUNDLE when set, else the build tree's copy of
// resources/ (bundle/, where build-time files such as seed databases join it).
std::string bundle();
// A file of the bundle, by its path relative to the bundle folder.
std::string bundlePath(const std::string& relative);

}  // namespace pf::Folders
