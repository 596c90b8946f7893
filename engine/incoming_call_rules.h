// The rules for a call offered to us that need no engine: who the caller is shown as, and
// which states of our own call mean it is still being set up.
#pragma once

#include <wx/string.h>

struct spShownCaller
{
    wxString id;   // digits only, or empty
    wxString name; // never empty when id is empty
};

// The caller as the program shows them: "Anonymous" callers hide their number and take the
// anonymous text; "Unknown" ones take the unknown text unless a number of digits can be shown
// instead; a number with anything but digits is dropped. Names compare without case.
spShownCaller spShowCaller(const wxString& caller_id, const wxString& caller_name,
                           const wxString& anonymous_text, const wxString& unknown_text);

// True for the states of our own call during which it is still being set up (before it was
// answered, or a registration-like state): an offer then is refused at once.
bool spIsLocalSetupState(int state);
