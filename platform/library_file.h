// What can be told of a shared library file before the system's loader maps it: a damaged
// file (cut short, of another machine) would otherwise crash the program inside the loader.
#pragma once

#include <string>

// True when `path` is a shared library of this machine's kind whose headers and segments all
// lie within the file; otherwise false, with what was wrong in `fault` when given.
bool spIsLoadableLibrary(const std::string& path, std::string* fault = nullptr);
