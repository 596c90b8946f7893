// This program's own executable file.
#pragma once

#include <string>

// The absolute path of this program's executable as the kernel names it (/proc/self/exe),
// every symbolic link resolved; empty when unknown.
std::string spExecutablePath();
