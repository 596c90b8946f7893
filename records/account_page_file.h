// The account page's local copy, kept in the program's own data folder only.
#pragma once

#include <wx/string.h>

// "index.htm" in the per-user data folder; empty while that folder is unknown.
wxString spAccountPageFile();
// Deletes that file when it exists. Nothing anywhere else is ever deleted.
void spRemoveAccountPageFile();
