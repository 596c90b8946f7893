// The program's window icons, read from their file once per run.
#pragma once

#include <wx/iconbndl.h>

// Every size in the file named by APP_ICON_FILENAME; empty when it does not load.
const wxIconBundle& spAppIcons();
