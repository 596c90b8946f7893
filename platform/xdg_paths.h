// Per-user folders of a desktop program on Linux (XDG base directories).
#pragma once

#include <wx/string.h>

// True when name can be one file or folder name: not empty, no "/", "\", "..",
// no control characters, not "." alone.
bool spIsSafeFileNameComponent(const wxString& name);

// $XDG_DATA_HOME/<app_name>/ (default ~/.local/share/<app_name>/), ending in "/".
wxString spUserDataDir(const wxString& app_name);
// $XDG_CONFIG_HOME/ (default ~/.config/), ending in "/".
wxString spUserConfigHome();
// $XDG_RUNTIME_DIR/ when it is set and private to this user, else empty.
wxString spUserRuntimeDir();

// Creates dir and its missing parents with mode 0700; folders that exist keep their mode.
// True when the folder exists afterwards.
bool spMakeDirs(const wxString& dir);
// The same, and the last folder is set to 0700 in any case.
bool spMakePrivateDir(const wxString& dir);
