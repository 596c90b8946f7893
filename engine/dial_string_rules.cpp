// The dial-string rules.
#include "engine/dial_string_rules.h"

#include "app/global_settings.h"
#include "app/settings_table.h"
#include "engine/country_codes.h"

#include <algorithm>
#include <iterator>

namespace
{
bool IsDialCharacter(wxUniChar c)
{
    // Only ASCII digits, '*' and '#'; digits of other scripts are found by DigitValue.
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

// The zeros of Unicode's decimal digits (general category Nd, Unicode 15): each script's ten
// digits follow its zero in order.
const wxUniChar::value_type DIGIT_ZEROS[] = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// The value of a decimal digit of any script; -1 for any other character.
int DigitValue(wxUniChar c)
{
    const wxUniChar::value_type code = c.GetValue();
    // upper_bound gives the first zero above code, so after[-1] is the greatest zero not above it;
    // the table must stay in ascending order. '5' (0x35) finds zero 0x30 and gives 5, ':' (0x3A)
    // is 10 past it and gives -1, and any code below 0x30 leaves after at the start.
    const auto* after = std::upper_bound(std::begin(DIGIT_ZEROS), std::end(DIGIT_ZEROS), code);
    if (after == std::begin(DIGIT_ZEROS) || code - after[-1] > 9)
        return -1;
    return static_cast<int>(code - after[-1]);
}

bool IsLetter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the leading country code of the normalised s (lengths 4 down to 1); 0 for none.
size_t CountryCodeLength(const wxString& s)
{
    // Longest first: with 3 and 35 both known, "3512" gives 2. An empty s makes the bound 0 and
    // skips the loop.
    for (size_t n = std::min<size_t>(s.length(), 4); n >= 1; --n)
    {
        // Leading zeros vanish when the prefix is read, so "044" matches when 44 is known.
        if (IsKnownCountryCode(s.Left(n)))
            return n;
    }
    return 0;
}
} // namespace

char MapLetterToDigit(char letter, const wxString& mapping)
{
    const wxString& table =
        mapping.empty() ? spGlobalSettings::GetInstance()->GetDialPadLetterMapping() : mapping;
    const char lower =
        (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    // The letter is found anywhere in the table and its key is the character right after the next
    // ':': with "abc:2 def:3", 'E' gives '3'.
    const size_t at = table.find(wxUniChar(static_cast<unsigned char>(lower)));
    if (at == wxString::npos)
        return ' ';
    const size_t colon = table.find(':', at + 1);
    // No ':' after the letter, or nothing after that ':', counts as no key.
    if (colon == wxString::npos || colon + 1 >= table.length())
        return ' ';
    // A key outside ASCII cannot travel as one character; it counts as no key.
    const wxUniChar key = table[colon + 1];
    return key.IsAscii() ? static_cast<char>(key.GetValue()) : ' ';
}

wxString ToAsciiDigits(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text)
    {
        const int digit = DigitValue(c);
        // Other characters pass through unchanged, unlike in NormalizeDialString.
        result += digit < 0 ? c : wxUniChar('0' + digit);
    }
    return result;
}

wxString NormalizeDialString(const wxString& text)
{
    wxString result;
    for (wxUniChar c : text)
    {
        // Everything else, such as spaces, '+', brackets and letters outside ASCII, is dropped.
        const int digit = DigitValue(c);
        if (digit >= 0)
            result += wxUniChar('0' + digit);
        else if (IsDialCharacter(c))
            result += c;
        else if (IsLetter(c))
        {
            const char key = MapLetterToDigit(static_cast<char>(c.GetValue()));
            if (key != ' ')
                result += key;
        }
    }
    return result;
}

wxString FindCountryCode(const wxString& text)
{
    const wxString s = NormalizeDialString(text);
    // Both split the same normalised text at the same length, so FindCountryCode followed by
    // StripCountryCode gives NormalizeDialString(text).
    return s.Left(CountryCodeLength(s));
}

wxString StripCountryCode(const wxString& text)
{
    const wxString s = NormalizeDialString(text);
    return s.Mid(CountryCodeLength(s));
}

wxString ApplyInternationalPrefix(const wxString& text)
{
    const wxString s = NormalizeDialString(text);
    const wxString prefix = spSettingString(SETTING_INTERNATIONAL_CALL_PREFIX, true);
    // An empty prefix matches every s, which then comes back only normalised.
    if (s.StartsWith("*") || s.StartsWith(prefix))
        return s;
    // "0044" with prefix "011" becomes "01144".
    if (s.StartsWith("00"))
        return prefix + s.Mid(2);
    // With a prefix starting "011", a number starting with 1 gets no prefix.
    if (s.StartsWith("1") && prefix.StartsWith("011"))
        return s;
    return prefix + s;
}
