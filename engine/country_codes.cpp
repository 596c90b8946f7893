// The process-wide set of known country codes.
#include "engine/country_codes.h"

#include <algorithm>
#include <climits>

namespace
{
// GUI thread only: filled once when the country list is built.
std::vector<int> ms_codes;
} // namespace

int spLeadingNumber(const wxString& text)
{
    auto it = text.begin();
    // White space is ' ' and '\t' through '\r', the set that strtol skips in the C locale.
    while (it != text.end() && (*it == ' ' || (*it >= '\t' && *it <= '\r')))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '+' || *it == '-'))
    {
        negative = *it == '-';
        ++it;
    }
    long long value = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
    {
        value = value * 10 + (*it - '0');
        // Checked after every digit, so value never exceeds ten times INT_MAX plus 9 and cannot
        // overflow long long; "-2147483648" reaches 2147483648 and returns INT_MIN.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsKnownCountryCode(const wxString& text)
{
    const int value = spLeadingNumber(text);
    // A linear search in list order; a repeated code changes nothing.
    return std::find(ms_codes.begin(), ms_codes.end(), value) != ms_codes.end();
}

void spSetKnownCountryCodes(const std::vector<int>& codes)
{
    ms_codes = codes;
}

const std::vector<int>& spKnownCountryCodes()
{
    return ms_codes;
}
