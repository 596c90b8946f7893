// The dialing rules that need no window: how the typed number and the country code become the
// dial string handed to the make-call request.
#pragma once

#include <vector>
#include <wx/string.h>

// The dial string when the edition formats calls (FORMAT_CALL): international forms ("011",
// "00", "001", "0111") are taken as typed or rewritten to "+", service codes and short
// numbers go unchanged, anything else gets "+" and the country code. *used_code is set to
// the code when the code went into the dial string, else left alone.
wxString FormatCallNumber(const wxString& number, const wxString& code, wxString* used_code);

// The dial string of the plain rule: "+", the country code (1 when none is chosen), a blank
// and the number; a service code ("*...") goes alone and empties the country box.
struct spPlainDial
{
    wxString dial_string;
    // The codes the country box is told to show, in order.
    std::vector<wxString> shown_codes;
    // The country code the call used; empty for a service code.
    wxString used_code;
};
spPlainDial spPlainDialString(const wxString& number, const wxString& code);
