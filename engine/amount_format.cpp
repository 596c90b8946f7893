// Money, rate and country-name texts of the engine's notifications.
#include "engine/amount_format.h"

#include <cmath>
#include <cstdint>

namespace
{
bool IsDigitPosition(wxUniChar c)
{
    return c == '#' || c == '0' || c == '*';
}

bool IsMandatoryPosition(wxUniChar c)
{
    return c == '0' || c == '*';
}

wxString FormatUnsignedAmount(uint64_t amount, const wxString& mask)
{
    wxString digits = wxString::Format("%llu", static_cast<unsigned long long>(amount));
    size_t positions = 0;
    size_t mandatory = 0;
    for (wxUniChar c : mask)
    {
        positions += IsDigitPosition(c);
        mandatory += IsMandatoryPosition(c);
    }
    if (digits.length() < mandatory)
        digits.Prepend(wxString(wxUniChar('0'), mandatory - digits.length()));

    const size_t count = digits.length();
    size_t remaining = positions;
    size_t next = 0;
    bool started = false;
    wxString result;
    for (wxUniChar c : mask)
    {
        if (IsDigitPosition(c))
        {
            if (!started)
            {
                if (remaining > count)
                {
                    --remaining;
                    continue;
                }
                if (remaining < count)
                {
                    // Digits beyond the mask's positions print in front, without separators.
                    if (c != '*')
                        result += digits.Mid(0, count - remaining);
                    next = count - remaining;
                }
                started = true;
            }
            if (next < count)
            {
                if (c != '*')
                    result += digits[next];
                ++next;
            }
        }
        else if (c == ',' || c == '.')
        {
            if (started)
                result += c;
        }
        else
        {
            result += c;
        }
    }
    return result;
}
} // namespace

wxString FormatAmount(long long amount, const wxString& mask)
{
    if (mask.empty())
        return wxString::Format("%.2f", static_cast<double>(amount) / 100.0);
    if (amount < 0)
        return "-" + FormatUnsignedAmount(0ULL - static_cast<unsigned long long>(amount), mask);
    return FormatUnsignedAmount(static_cast<uint64_t>(amount), mask);
}

wxString FormatRate(double rate, const wxString& mask)
{
    // Far beyond any rate, and beyond what the whole-number steps below can hold.
    if (!std::isfinite(rate) || std::fabs(rate) >= 1e14)
        return wxString();
    if (mask.empty())
        return wxString::Format("%.4f", rate);
    if (rate < 0)
        return "-" + FormatRate(-rate, mask);

    uint64_t value = static_cast<uint64_t>(rate);
    int places = 0;
    while (rate - static_cast<double>(value) >= 0.0001 && places < 4)
    {
        rate *= 10;
        ++places;
        value = static_cast<uint64_t>(rate);
    }

    wxString adjusted = mask;
    int point = mask.Find('.', true);
    if (point == wxNOT_FOUND)
        point = mask.Find(',', true);
    if (point == wxNOT_FOUND)
    {
        adjusted += "." + wxString(wxUniChar('0'), places);
    }
    else
    {
        int zeros = 0;
        for (size_t i = point + 1; i < mask.length(); ++i)
            zeros += mask[i] == '0';
        if (zeros < places)
            adjusted += wxString(wxUniChar('0'), places - zeros);
        for (; zeros > places && value <= static_cast<uint64_t>(INT64_MAX) / 10; --zeros)
            value *= 10;
    }
    return FormatAmount(static_cast<long long>(value), adjusted);
}

void DecodeHtmlEntities(wxString& text)
{
    wxString result;
    const size_t length = text.length();
    size_t i = 0;
    while (i < length)
    {
        if (text[i] != '&' || i + 1 >= length || text[i + 1] != '#')
        {
            result += text[i++];
            continue;
        }
        i += 2;
        unsigned code = 0;
        for (int digits = 0; digits < 3 && i < length && text[i] >= '0' && text[i] <= '9';
             ++digits, ++i)
            code = code * 10 + (text[i] - '0');
        // The character after the digits closes the reference; at the end of the text there
        // is none to skip.
        if (i < length)
            ++i;
        result += wxUniChar(code % 256);
    }
    text = result;
}
