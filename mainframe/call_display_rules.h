// The call display's rules that need no window: durations, minutes left, clock times, the
// status text a SIP code gives, the group that explains an unanswered call's end and the
// country code of a dialled number.
#pragma once

#include <wx/string.h>

// "h:mm:ss" from an hour on, else "mm:ss". A negative duration (the clock was set back during
// the call) shows as "00:00".
wxString FormatCallDuration(long seconds);

// Whole minutes of talk time left after `elapsed` seconds of a call that had `time_left`
// seconds: "500+" when the time left is unknown (-1), never below "0".
wxString spFormatMinutesLeft(int time_left, long elapsed);

// A time of day on the 12-hour clock without a leading zero: "9:05 AM", "12:30 AM".
wxString spFormatClockTime(int hour, int minute);

// The string key of the status text a SIP code gives when the call status itself gives none:
// ringing for 180 and 183, busy for 486, failed from 400 on, else none (null).
const char* spCallStatusKeyForSipCode(int sip_code);

// The group (1 to 9) whose message explains why an unanswered call ended with sip_code; a
// code that no group lists is group 1.
int spCallTermGroup(int sip_code);

// A dialled number as the call display shows it: its country code and the digits after it.
struct spShownNumber
{
    wxString code; // "" when no known code leads the number
    wxString rest; // the normalised number after the code (all of it without a code)
};

// Splits a dialled number for the display. The code is looked up after a leading
// international prefix (the user's own, "011" or "00", the longest that has digits after it),
// which the display leaves out: 011 44 20 7946 0000 shows as +44 2079460000. What is dialled
// is not changed by this.
spShownNumber spSplitShownNumber(const wxString& number, const wxString& international_prefix);
