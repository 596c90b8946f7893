// The known country codes: the codes of the country list, the set every dial rule tests against.
#pragma once

#include <vector>
#include <wx/string.h>

// The value of text read as a base-10 number the way strtol reads it: leading white space and
// one sign allowed, then the digits up to the first other character; no digits give 0. Values
// beyond the int range stop at its ends.
int spLeadingNumber(const wxString& text);

// True when the value of text (spLeadingNumber) is one of the known codes. No code is known
// until the country list has been built.
bool IsKnownCountryCode(const wxString& text);

// Replaces the known codes, one per list entry in list order (element i is the code of item i).
void spSetKnownCountryCodes(const std::vector<int>& codes);
const std::vector<int>& spKnownCountryCodes();
