// The log folder shared by the trace log, the engine's logs and the settings dialog.
#include "app/log_directory.h"

wxString LOG_DIRECTORY;

void SetLogDirectory(const wxString& dir)
{
    LOG_DIRECTORY = dir;
}
