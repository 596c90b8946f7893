// A font as a layout file describes it in the children of one element.
#pragma once

#include <wx/arrstr.h>
#include <wx/font.h>

class wxXmlNode;

// Reads the font of element's children: "size" in points (default 12), "style", "weight",
// "family" (the words of font_rules.h), "underlined" ("1"), "face" (comma-separated faces,
// the first installed one counts; none installed leaves the choice to the system) and
// "encoding" (a charset name, looked up without asking the user; an unknown one is the
// default encoding). What cannot be used is appended to problems, one line each, and left
// at its default.
wxFont spReadLayoutFont(const wxXmlNode* element, wxArrayString& problems);
