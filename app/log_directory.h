// The folder of the trace logs, engine logs and call captures.
#pragma once

#include <wx/string.h>

// Ends in "/"; set once at start-up.
extern wxString LOG_DIRECTORY;
void SetLogDirectory(const wxString& dir);
