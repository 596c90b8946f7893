// The dial-string rules.
#include "engine/dial_string_rules.h"

#include "app/global_settings.h"
#include "app/settings_table.h"
#include "engine/country_codes.h"

namespace
{
bool IsDialCharacter(wxUniChar c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

bool IsLetter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the leading country code of the normalised s (lengths 4 down to 1); 0 for none.
size_t CountryCodeLength(const wxString& s)
{
    for (size_t n = std::min<size_t>(s.length(), 4); n >= 1; --n)
    {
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
    const size_t at = table.find(wxUniChar(static_cast<unsigned char>(lower)));
    if (at == wxString::npos)
        return ' ';
    const size_t colon = table.find(':', at + 1);
    if (colon == wxString::npos || colon + 1 >= table.length())
        return ' ';
    // A key outside ASCII cannot travel as one character; it counts as no key.
    const wxUniChar key = table[colon + 1];
    return key.IsAscii() ? static_cast<char>(key.GetValue()) : ' ';
}

wxString NormalizeDialString(const wxString& text)
{
    wxString result;
    for (wxUniChar c : text)
    {
        if (IsDialCharacter(c))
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
    if (s.StartsWith("*") || s.StartsWith(prefix))
        return s;
    if (s.StartsWith("00"))
        return prefix + s.Mid(2);
    if (s.StartsWith("1") && prefix.StartsWith("011"))
        return s;
    return prefix + s;
}
