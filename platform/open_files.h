// Whether this process holds a file open, so that deletions can spare files still being written.
#pragma once

#include <wx/string.h>

// True when one of this process's open descriptors refers to path (links resolved).
bool spIsOpenInThisProcess(const wxString& path);
