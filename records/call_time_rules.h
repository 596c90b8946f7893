// The clock rules of the call records: the engine's call date, the record's time texts and
// the days a record is kept. Pure functions on the C library's clock and locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>
#include <wx/string.h>

// A local wall-clock time; later means greater, field by field.
struct spLocalClock
{
    int year = 0;
    int month = 0; // 0 for January
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
bool operator<(const spLocalClock& a, const spLocalClock& b);

// 0 for January to 11 for December: the first month whose abbreviated name in the current
// locale, or else in the C locale, or else in one of the record locales, equals the text
// ignoring case; -1 when none does. Reading them all means a change of language never makes
// the stored records unreadable.
int spMonthFromName(const wxString& name);

// The record locales: further C library locales ("es_ES") whose month names and AM/PM
// designators records may hold, those of every language the program ships. A name the system
// has no locale for is left out. Replaces the earlier list; GUI thread only.
void spSetRecordLocales(const std::vector<std::string>& names);

// The engine's call date "Wdy, DD Mon YYYY HH:MM:SS[ more]" (GMT) as seconds since 1970.
// False when a field is missing or out of range (a day the month does not have included).
bool spParseEngineDate(const wxString& date, time_t* when);

// The moment in local time as a record's time text "%d %b %I:%M %p" (current locale; where
// the language has no AM/PM designator, the C locale's, so the 12-hour clock stays readable),
// or with year set as its year text "%Y".
wxString spFormatRecordTime(time_t when, bool year);

// The local moment a record's time and year texts give; false when they make no valid date
// (day 0 or beyond the month's last, unknown month, hour or minute out of range).
bool spParseRecordTime(const wxString& time, const wxString& year, spLocalClock* moment);

// The local wall-clock time days × 24 hours before now (milliseconds since 1970); a negative
// number of days gives a time after now.
spLocalClock spKeepCutOff(int64_t now_millis, int days);
