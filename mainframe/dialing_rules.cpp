// The dialing rules that need no window.
#include "mainframe/dialing_rules.h"

// The order of the tests matters: "0111" is checked before "011", and "001" before "00", since the
// shorter prefix would match first.
wxString FormatCallNumber(const wxString& number, const wxString& code, wxString* used_code)
{
    if (number.StartsWith("0111"))
        return number.Mid(3);
    // Given "0111441234", Mid(3) drops "011" and leaves "1441234"; "0044..." becomes "+44...".
    if (number.StartsWith("011"))
        return number;
    if (number.StartsWith("001"))
        return number.Mid(2);
    if (number.StartsWith("00"))
        return "+" + number.Mid(2);
    if (code.empty())
        return "+" + number;
    // Short numbers such as "911" go out as typed.
    if (number.StartsWith("*") || number.StartsWith("#") || number.StartsWith("+") ||
        number.length() < 4)
        return number;
    if (used_code)
        *used_code = code;
    // For example, code "44" and number "2071234567" give "+442071234567".
    return "+" + code + number;
}

spPlainDial spPlainDialString(const wxString& number, const wxString& code)
{
    spPlainDial plan;
    wxString country = code;
    if (country.empty())
    {
        country = "1";
        // The box is told to show "1", so the default code becomes visible.
        plan.shown_codes.push_back(country);
    }
    if (number.StartsWith("*"))
    {
        plan.dial_string = number;
        // A service code with no code chosen pushes "1" and then "", so the box ends up empty;
        // used_code stays empty.
        plan.shown_codes.push_back(wxString());
        return plan;
    }
    plan.dial_string = "+" + country + " " + number;
    plan.used_code = country;
    return plan;
}
