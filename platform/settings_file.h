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
// second, and writes go to the first alone. The user's folder is created private (0700) and
// the file gets mode 0600 when it is first saved; environment variables in values are not
// expanded and a read with a default never records it. A damaged line of either file is
// passed over. Null when the user's file exists but cannot be read (or is no regular file),
// or when its folder cannot be created or written.
std::unique_ptr<wxFileConfig> spOpenSettingsFile(const wxString& user_file,
                                                 const wxString& machine_file);
