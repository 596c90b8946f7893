// Settings dialog rules.
#include "screens/settings_rules.h"

#include <algorithm>
#include <string>
#include <wx/dir.h>

namespace
{
// Eighteen nines: far outside every port, and room left to add to it.
const long long READ_LIMIT = 999999999999999999LL;

bool IsBlank(const wxUniChar& c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(const wxUniChar& c)
{
    return c >= '0' && c <= '9';
}

// Where a port field's digits begin: after the leading blanks and an optional sign.
size_t DigitsStart(const wxString& text)
{
    // Trace: for "  -42" the two blanks and the sign are passed and 3 is returned; for "42" it is
    // 0.
    size_t i = 0;
    while (i < text.length() && IsBlank(text[i]))
        ++i;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i;
}
} // namespace

long long spReadPortNumber(const wxString& text)
{
    size_t i = DigitsStart(text);
    // The sign can only sit just before i, since DigitsStart stops right after it.
    const bool negative = i > 0 && text[i - 1] == '-';
    long long value = 0;
    for (; i < text.length() && IsDigit(text[i]); ++i)
    {
        const int digit = text[i] - '0';
        // Once value would pass READ_LIMIT it is held there, and the same test keeps it there for
        // every later digit, so the product never overflows.
        value = value > (READ_LIMIT - digit) / 10 ? READ_LIMIT : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool spPortTextIsWhole(const wxString& text)
{
    const size_t start = DigitsStart(text);
    size_t i = start;
    while (i < text.length() && IsDigit(text[i]))
        ++i;
    // No digits at all, as in "" or "-", passes.
    if (i == start)
        return true;
    while (i < text.length() && IsBlank(text[i]))
        ++i;
    // Trace: "5060 " ends at the text's end and passes; "5060x" stops at x and fails.
    return i == text.length();
}

bool spIsValidPort(long long number, bool zero_refused)
{
    return number >= (zero_refused ? 1 : 0) && number <= 65535;
}

long long spControlEndAfterStart(long long start, long long end)
{
    // Trace: start 5060 with end 5000 gives 5060; a start of 0 or below, or an end at or above the
    // start, gives -1.
    return start > 0 && end < start ? start : -1;
}

long long spVoiceEndAfterStart(long long start, long long end)
{
    if (start <= 0)
        return -1;
    // An odd start is rounded up to even before one is added: start 7 gives 8 + 1 = 9, start 8
    // gives 9.
    const long long lowest = start + (start % 2) + 1;
    return end < lowest ? lowest : -1;
}

spPortRangeProblem spCheckPortRanges(const spUdpPorts& ports)
{
    // The first failing check is returned, so an odd voice start below 1024 reports the start
    // problem.
    if (ports.control_end < ports.control_start)
        return PORT_RANGE_CONTROL;
    if (ports.voice_start < 1024)
        return PORT_RANGE_VOICE_START;
    if (ports.voice_start % 2 != 0)
        return PORT_RANGE_VOICE_ODD;
    if (ports.voice_end < ports.voice_start + 1)
        return PORT_RANGE_VOICE;
    return PORT_RANGE_OK;
}

bool spPortChangeNeedsRestart(bool asked_before, bool was_automatic, const spUdpPorts& before,
                              const spUdpPorts& after)
{
    // Trace: before 5060-5070, after 5062-5068 lies inside and needs no restart; after 5050-5068
    // does.
    return asked_before || was_automatic || after.control_start > before.control_start ||
           after.control_end < before.control_end;
}

spSaveLogin spSaveLoginChoice(bool shared, bool save_both, bool save_username)
{
    spSaveLogin save;
    save.username = !shared && (save_both || save_username);
    save.password = !shared && save_both;
    return save;
}

wxString spLanguageDisplayName(const wxString& description, const wxString& english_text,
                               const wxString& spanish_text)
{
    if (description == "English")
        return english_text;
    if (description == "Spanish")
        return spanish_text;
    return description;
}

wxString spLanguageCodeAt(const std::vector<wxString>& codes, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= codes.size())
        return wxString();
    return codes[index];
}

int spFirstSettingsPage(int stored, int count)
{
    // Trace: stored 5 with 3 pages gives 0; stored 2 gives 2.
    return stored < 0 || stored >= count ? 0 : stored;
}

wxSize spSettingsPanelSize(const wxSize& largest_page, const wxSize& options, bool minimal)
{
    if (!minimal)
        return largest_page;
    wxSize size;
    // Trace: options 300 wide gives 350 whatever the pages; options 400 wide with a largest page
    // of 500 gives 500.
    size.x = options.x < 350 ? 350 : std::max(largest_page.x, options.x);
    size.y = options.y < 300 ? 300 : std::max(largest_page.y, options.y);
    return size;
}
