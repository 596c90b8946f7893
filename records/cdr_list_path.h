// Where an account's record file lies: the path pattern of the settings and the account name.
#pragma once

#include <wx/string.h>

// True when the name can serve as one folder name: not empty, no "/", "\", ":" or control
// character, and not only dots.
bool spIsUsableAccountName(const wxString& name);

// The pattern with its first "%s" replaced by the data folder and its second by the account
// name. Empty when the pattern holds anything else than exactly two "%s" (another conversion,
// a lone "%"), or when the name is not usable.
wxString spCDRListPath(const wxString& pattern, const wxString& data_dir, const wxString& account);
