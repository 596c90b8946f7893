// Showing a text on a label-like widget exactly as it is written.
#include "controls/widget_text.h"

#include "controls/clickable_text.h"

void spSetWidgetText(wxWindow* widget, const wxString& text)
{
    // The same text again costs the toolkit a layout and a repaint for nothing (the call timer
    // rewrites the minutes left every second). The clickable text draws its label as it
    // stands, and leaves the same label alone itself; the toolkit's controls read mnemonics.
    if (auto clickable = dynamic_cast<spClickableText*>(widget))
        clickable->SetLabel(text);
    else if (auto control = dynamic_cast<wxControl*>(widget))
    {
        if (control->GetLabelText() != text)
            control->SetLabelText(text);
    }
    else if (widget && widget->GetLabel() != text)
        widget->SetLabel(text);
}
