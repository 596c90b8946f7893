// The key-to-text map behind the global settings and the string table.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

// Keys compare exactly; operator[] inserts a missing key with an empty value.
WX_DECLARE_STRING_HASH_MAP(wxString, spStringMap);

// Reads an XML key/value file (root's direct children <object class="wxString" name="KEY">)
// into map, adding to what it holds. False when the name is empty, the file cannot be
// opened, breaks the limits of xml_limits.h or cannot be parsed; true otherwise, also with no
// entry.
// translate: pass every value through the active language catalogues.
bool LoadStringTable(const wxString& file_name, spStringMap& map, bool translate = true);
