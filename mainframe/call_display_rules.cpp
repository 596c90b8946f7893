// The call display's rules that need no window.
#include "mainframe/call_display_rules.h"

#include "engine/dial_string_rules.h"

#include <initializer_list>

wxString FormatCallDuration(long seconds)
{
    // A negative duration shows as zero.
    if (seconds < 0)
        seconds = 0;
    // 3725 seconds gives 1 hour and a rest of 125, so "1:02:05". 125 seconds alone gives "02:05".
    const long hours = seconds / 3600;
    const long rest = seconds % 3600;
    if (hours != 0)
        return wxString::Format("%ld:%02ld:%02ld", hours, rest / 60, rest % 60);
    return wxString::Format("%02ld:%02ld", rest / 60, rest % 60);
}

wxString spFormatMinutesLeft(int time_left, long elapsed)
{
    // Only -1 means unknown. Other negative values, and an overrun, show "0".
    if (time_left == -1)
        return "500+";
    long left = time_left - elapsed;
    if (time_left < 0 || left < 0)
        left = 0;
    // The division truncates: 600 left after 130 elapsed is 470 seconds, shown as "7".
    return wxString::Format("%ld", left / 60);
}

wxString spFormatClockTime(int hour, int minute)
{
    // Hour 0 gives "12 AM", 12 gives "12 PM" and 13 gives "1 PM".
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return wxString::Format("%d:%02d %s", twelve, minute, hour < 12 ? "AM" : "PM");
}

const char* spCallStatusKeyForSipCode(int sip_code)
{
    if (sip_code == 180 || sip_code == 183)
        return "ID_STR_CALL_STATUS_RINGING";
    // Checked before the ≥ 400 rule, so 486 is busy and not failed.
    if (sip_code == 486)
        return "ID_STR_CALL_STATUS_BUSY";
    if (sip_code >= 400)
        return "ID_STR_CALL_STATUS_FAILED";
    return nullptr;
}

int spCallTermGroup(int sip_code)
{
    struct Group
    {
        int number;
        std::initializer_list<int> codes;
    };
    // Group 1 lists 400, 401, 405, 406, 407, 415, 423, 493, 501, 505 and 513, and takes
    // every code that no other group lists.
    static const Group groups[] = {
        {2, {402}},
        {3, {403}},
        {4, {404, 482, 483, 484, 485, 488, 603, 604, 606}},
        {5, {480}},
        {6, {487}},
        {7, {486}},
        {8, {502, 504, 600}},
        {9, {408, 491, 503}},
    };
    // The first group that lists the code wins. The codes are distinct, so their order does not
    // matter.
    for (const Group& group : groups)
        for (int code : group.codes)
            if (code == sip_code)
                return group.number;
    return 1;
}

spShownNumber spSplitShownNumber(const wxString& number, const wxString& international_prefix)
{
    wxString digits = NormalizeDialString(number);
    size_t prefix = 0;
    // The longest prefix that matches and leaves digits wins. With the user's "0011", "001144…"
    // loses four digits; a number that is only a prefix keeps it.
    for (const wxString& candidate : {international_prefix, wxString("011"), wxString("00")})
        if (!candidate.empty() && candidate.length() > prefix &&
            digits.length() > candidate.length() && digits.StartsWith(candidate))
            prefix = candidate.length();
    digits.erase(0, prefix);
    spShownNumber shown;
    // The country code is looked up on what follows the prefix, and rest is what follows the code.
    shown.code = FindCountryCode(digits);
    shown.rest = digits.Mid(shown.code.length());
    return shown;
}
