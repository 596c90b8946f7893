// Showing a text on a label-like widget exactly as it is written.
#pragma once

#include <wx/string.h>

class wxWindow;

// Shows text on a label-like widget (a clickable text, a static text or any control), every
// "&" as itself rather than as a mnemonic marker; the text it shows already is left alone;
// nothing for a null widget.
void spSetWidgetText(wxWindow* widget, const wxString& text);
