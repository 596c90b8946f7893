// The clock rules of the call records.
#include "records/call_time_rules.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <tuple>

namespace
{
const char* const C_MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A text the C library formatted in the current locale.
wxString FromLibc(const char* text)
{
    wxString converted(text, wxConvLibc);
    // The time names may come from another character set than the current one.
    if (converted.empty() && *text)
        converted = wxString::FromUTF8(text);
    return converted;
}

wxString Strftime(const char* format, const tm& when)
{
    char buffer[128];
    size_t length = strftime(buffer, sizeof buffer, format, &when);
    buffer[length] = '\0';
    return FromLibc(buffer);
}

// The month names and AM/PM designators of one locale.
struct TimeNames
{
    wxString months[12];
    wxString am, pm;
};

// The names of the current locale, built again when it changes, and those of the C locale.
struct LocaleNames
{
    std::string locale;
    TimeNames current, c;
};

std::vector<TimeNames>& RecordLocales()
{
    static std::vector<TimeNames> locales;
    return locales;
}

// The names of a C library locale of UTF-8 texts; false when the system does not have it.
bool ReadLocaleNames(const std::string& name, TimeNames* names)
{
    locale_t locale = nullptr;
    for (const char* charset : {".UTF-8", ".utf8"})
        if (!locale)
            locale = newlocale(LC_TIME_MASK, (name + charset).c_str(), nullptr);
    if (!locale)
        return false;
    for (int month = 0; month < 12; ++month)
        names->months[month] = wxString::FromUTF8(nl_langinfo_l(ABMON_1 + month, locale));
    names->am = wxString::FromUTF8(nl_langinfo_l(AM_STR, locale));
    names->pm = wxString::FromUTF8(nl_langinfo_l(PM_STR, locale));
    freelocale(locale);
    return true;
}

const LocaleNames& CurrentNames()
{
    thread_local LocaleNames names;
    thread_local bool built = false;
    const char* locale = setlocale(LC_TIME, nullptr);
    if (built && names.locale == (locale ? locale : ""))
        return names;
    names.locale = locale ? locale : "";
    tm when = {};
    when.tm_year = 100;
    when.tm_mday = 1;
    for (int month = 0; month < 12; ++month)
    {
        when.tm_mon = month;
        names.current.months[month] = Strftime("%b", when);
        names.c.months[month] = C_MONTHS[month];
    }
    when.tm_hour = 3;
    names.current.am = Strftime("%p", when);
    when.tm_hour = 15;
    names.current.pm = Strftime("%p", when);
    names.c.am = "AM";
    names.c.pm = "PM";
    built = true;
    return names;
}

// A piece of a text, read without copying it.
struct Piece
{
    const wchar_t* begin;
    const wchar_t* end;
};

Piece Whole(const wxString& text)
{
    const wchar_t* begin = text.wc_str();
    return Piece{begin, begin + text.length()};
}

// The part of rest before the first sep (all of it without one); rest becomes the part after
// it (empty without one).
Piece Cut(Piece& rest, wchar_t sep)
{
    const wchar_t* at = std::find(rest.begin, rest.end, sep);
    Piece before{rest.begin, at};
    rest.begin = at == rest.end ? rest.end : at + 1;
    return before;
}

bool SameIgnoringCase(Piece piece, const wxString& name)
{
    if (name.empty() || static_cast<size_t>(piece.end - piece.begin) != name.length())
        return false;
    const wchar_t* other = name.wc_str();
    for (const wchar_t* c = piece.begin; c != piece.end; ++c, ++other)
        if (towlower(static_cast<wint_t>(*c)) != towlower(static_cast<wint_t>(*other)))
            return false;
    return true;
}

// Whether match holds for the names of the current locale, the C locale or a record locale,
// asked in this order.
template <class Match> bool AnyNames(Match match)
{
    const LocaleNames& names = CurrentNames();
    if (match(names.current) || match(names.c))
        return true;
    for (const TimeNames& locale : RecordLocales())
        if (match(locale))
            return true;
    return false;
}

int MonthIn(Piece name, const TimeNames& names)
{
    for (int month = 0; month < 12; ++month)
        if (SameIgnoringCase(name, names.months[month]))
            return month;
    return -1;
}

int MonthOf(Piece name)
{
    int month = -1;
    AnyNames(
        [&](const TimeNames& names)
        {
            month = MonthIn(name, names);
            return month != -1;
        });
    return month;
}

// Whether the designator is the afternoon's (pm) or the morning's.
bool IsDesignator(Piece designator, bool pm)
{
    return AnyNames([&](const TimeNames& names)
                    { return SameIgnoringCase(designator, pm ? names.pm : names.am); });
}

// The value of the piece's leading decimal digits, 0 without any; -1 for more digits than any
// field of a date can have.
long LeadingNumber(Piece piece)
{
    long value = 0;
    int digits = 0;
    for (const wchar_t* c = piece.begin; c != piece.end && *c >= '0' && *c <= '9'; ++c)
    {
        if (++digits > 9)
            return -1;
        value = value * 10 + (*c - '0');
    }
    return value;
}

bool IsLeapYear(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(long year, int month, long day)
{
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 9999 || month < 0 || month > 11)
        return false;
    int last = DAYS[month] + (month == 1 && IsLeapYear(year) ? 1 : 0);
    return day >= 1 && day <= last;
}
} // namespace

bool operator<(const spLocalClock& a, const spLocalClock& b)
{
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

int spMonthFromName(const wxString& name)
{
    return MonthOf(Whole(name));
}

void spSetRecordLocales(const std::vector<std::string>& names)
{
    RecordLocales().clear();
    for (const std::string& name : names)
    {
        TimeNames locale;
        if (ReadLocaleNames(name, &locale))
            RecordLocales().push_back(locale);
    }
}

bool spParseEngineDate(const wxString& date, time_t* when)
{
    Piece t = Whole(date);
    Cut(t, ',');
    Cut(t, ' ');
    long day = LeadingNumber(Cut(t, ' '));
    int month = MonthOf(Cut(t, ' '));
    long year = LeadingNumber(Cut(t, ' '));
    long hour = LeadingNumber(Cut(t, ':'));
    long minute = LeadingNumber(Cut(t, ':'));
    long second = LeadingNumber(Cut(t, ':'));
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 60)
        return false;
    tm utc = {};
    utc.tm_year = static_cast<int>(year - 1900);
    utc.tm_mon = month;
    utc.tm_mday = static_cast<int>(day);
    utc.tm_hour = static_cast<int>(hour);
    utc.tm_min = static_cast<int>(minute);
    utc.tm_sec = static_cast<int>(second);
    *when = timegm(&utc);
    return true;
}

wxString spFormatRecordTime(time_t when, bool year)
{
    tm local = {};
    localtime_r(&when, &local);
    if (year)
        return Strftime("%Y", local);
    wxString designator = Strftime("%p", local);
    if (designator.empty())
        designator = local.tm_hour < 12 ? "AM" : "PM";
    return Strftime("%d %b %I:%M ", local) + designator;
}

bool spParseRecordTime(const wxString& time, const wxString& year_text, spLocalClock* moment)
{
    long year = LeadingNumber(Whole(year_text));
    Piece t = Whole(time);
    long day = LeadingNumber(Cut(t, ' '));
    int month = MonthOf(Cut(t, ' '));
    long hour = LeadingNumber(Cut(t, ':'));
    long minute = LeadingNumber(t);
    Cut(t, ' ');
    Piece designator = t;
    if (!IsValidDate(year, month, day) || minute < 0 || minute > 59)
        return false;

    const bool pm = IsDesignator(designator, true);
    const bool am = !pm && IsDesignator(designator, false);
    if (am || pm)
    {
        if (hour < 1 || hour > 12)
            return false;
        if (pm && hour < 12)
            hour += 12;
        else if (am && hour == 12)
            hour = 0;
    }
    else if (hour < 0 || hour > 23)
        return false;

    moment->year = static_cast<int>(year);
    moment->month = month;
    moment->day = static_cast<int>(day);
    moment->hour = static_cast<int>(hour);
    moment->minute = static_cast<int>(minute);
    moment->second = 0;
    return true;
}

spLocalClock spKeepCutOff(int64_t now_millis, int days)
{
    time_t cut = static_cast<time_t>(now_millis / 1000 - static_cast<int64_t>(days) * 86400);
    tm local = {};
    spLocalClock clock;
    if (!localtime_r(&cut, &local))
    {
        // Beyond what the C library can show: everything is after it, or nothing.
        clock.year = days >= 0 ? -1 : 1000000;
        return clock;
    }
    clock.year = local.tm_year + 1900;
    clock.month = local.tm_mon;
    clock.day = local.tm_mday;
    clock.hour = local.tm_hour;
    clock.minute = local.tm_min;
    clock.second = local.tm_sec;
    return clock;
}
