// Whether this process holds a file open: a deletion must spare files still being written,
// as the system the program was first written for refused to delete them.
#pragma once

#include <wx/string.h>

// True when one of this process's open descriptors refers to path (links resolved).
bool spIsOpenInThisProcess(const wxString& path);
