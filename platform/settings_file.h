// The user's settings file and the machine-wide defaults beside it (where the registry stood).
#pragma once

#include <memory>
#include <wx/string.h>

class wxFileConfig;

// $XDG_CONFIG_HOME/<vendor_name>/<app_name>.conf (default ~/.config/...); empty when either
// name cannot serve as a file name.
wxString spUserSettingsFile(const wxString& app_name, const wxString& vendor_name);
// /etc/<app_name>.conf: machine-wide values, read only; empty for an unusable name.
wxString spMachineSettingsFile(const wxString& app_name);

// Opens user_file over machine_file: a value absent from the first is looked for in the
// second, and writes go to the first alone. The user's folder is private (0700) and the file
// is the user's alone (0600) from the start and after every save; a save writes a new file
// and renames it into place, so that a failed one (a full disk) leaves the old file whole and
// answers false from Flush, and a symbolic link in the file's place is replaced, never
// followed. Environment variables in values are not expanded and a read with a default never
// records it. A damaged line of either file is passed over. Null when the user's file exists
// but cannot be read (or is no regular file), or when its folder cannot be created or written.
std::unique_ptr<wxFileConfig> spOpenSettingsFile(const wxString& user_file,
                                                 const wxString& machine_file);
