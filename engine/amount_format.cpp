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
// The rate to nine decimals, as a whole part and billionths: a binary fraction such as
// 0.0299999999999999988898 for 0.03 is read as the decimal it stands for.
struct NineDecimals
{
    uint64_t whole;
    uint64_t billionths;
};

const uint64_t BILLION = 1000000000;

NineDecimals RoundToNineDecimals(double rate)
{
    const double whole = std::floor(rate);
    NineDecimals result{static_cast<uint64_t>(whole),
                        static_cast<uint64_t>(std::llround((rate - whole) * BILLION))};
    if (result.billionths >= BILLION)
    {
        ++result.whole;
        result.billionths -= BILLION;
    }
    return result;
}

// The rate's digits with up to four decimals, cut off, never rounded: one more decimal is taken
// while the rest of the rate at the current place is at least 0.0001 of it. *places gets the
// number of decimals taken.
uint64_t RateDecimals(double rate, int* places)
{
    const NineDecimals nine = RoundToNineDecimals(rate);
    uint64_t value = nine.whole;
    uint64_t unit = BILLION; // billionths in one unit of the current last place
    uint64_t scale = 1;      // 10 to the power of the places taken
    *places = 0;
    // The rest below the current last place, in billionths of the rate, times the scale is the
    // rest of the scaled rate in billionths; 0.0001 of it is 100000.
    while ((nine.billionths % unit) * scale >= 100000 && *places < 4)
    {
        unit /= 10;
        scale *= 10;
        ++*places;
        value = value * 10 + nine.billionths / unit % 10;
    }
    return value;
}

// The Windows Western code page's characters for the codes 128 to 159, where it differs from
// Latin-1. The five codes it leaves undefined (129, 141, 143, 144, 157) keep their Latin-1
// control characters, as the system's own conversion of that code page gives them.
const wchar_t WESTERN_128_TO_159[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of a code (0 to 255) in the Windows Western code page.
wxUniChar WesternCharacter(unsigned code)
{
    if (code >= 128 && code < 160)
        return wxUniChar(static_cast<unsigned>(WESTERN_128_TO_159[code - 128]));
    return wxUniChar(code);
}

// The mask without the last count '0's after the point at index point.
wxString WithoutLastDecimalZeros(const wxString& mask, int point, int count)
{
    wxString result = mask;
    for (size_t i = result.length(); count > 0 && i > static_cast<size_t>(point) + 1; --i)
    {
        if (result[i - 1] == '0')
        {
            result.erase(i - 1, 1);
            --count;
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

    int places = 0;
    uint64_t value = RateDecimals(rate, &places);

    wxString adjusted = mask;
    int point = mask.Find('.', true);
    if (point == wxNOT_FOUND)
        point = mask.Find(',', true);
    if (point == wxNOT_FOUND)
    {
        // A whole rate needs no point of its own ("2", not "2.").
        if (places > 0)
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
        // More decimal zeros than the value can be widened to: the mask keeps as many as the
        // value now holds, so that the surplus cannot shift the point.
        if (zeros > places)
            adjusted = WithoutLastDecimalZeros(adjusted, point, zeros - places);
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
        result += WesternCharacter(code % 256);
    }
    text = result;
}
