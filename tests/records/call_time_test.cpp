// The clock rules of the records: call times, days to keep and month names, under UTC in the C
// locale and under a German locale in Central European time.
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "tests/records/records_fixture.h"
#include "tests/support/test_support.h"

#include <wx/filename.h>

namespace
{
// A POSIX TZ string: one hour east of UTC, with summer time from the last Sunday of March (02:00)
// to the last Sunday of October (03:00).
const char* const CET = "CET-1CEST,M3.5.0,M10.5.0/3";

// The non-ASCII month names of the cases are written as UTF-8 bytes.
wxString U(const char* text)
{
    return wxString::FromUTF8(text);
}

class CallTime : public spRecordsFixture
{
protected:
    // The German locale of the test set-up, in Central European time.
    void GoGerman()
    {
        ASSERT_TRUE(spUseLocale("de_DE.UTF-8")) << "the test set-up makes it (LOCPATH)";
        spUseZone(CET);
    }
};
} // namespace

TEST_F(CallTime, EngineDateBecomesLocalTimeAndYear)
{
    struct Case
    {
        const char* date;
        const char* time;
        const char* year;
    } utc[] = {
        {"Fri, 14 Jun 2024 15:04:05 GMT", "14 Jun 03:04 PM", "2024"},
        {"Fri, 14 Jun 2024 00:30:00", "14 Jun 12:30 AM", "2024"},
        {"Fri, 14 Jun 2024 12:00:00 GMT", "14 Jun 12:00 PM", "2024"},
        {"Thu, 29 Feb 2024 23:59:60 GMT", "01 Mar 12:00 AM", "2024"},
        // Unreadable dates take the present (the clock's 20 June 2024, 12:00).
        {"Thu, 31 Feb 2024 10:00:00 GMT", "20 Jun 12:00 PM", "2024"},
        {"Thu, 29 Feb 2023 10:00:00 GMT", "20 Jun 12:00 PM", "2024"},
        {"14 Jun 2024 15:04:05 GMT", "20 Jun 12:00 PM", "2024"},
        {"Fri, 14 Foo 2024 15:04:05 GMT", "20 Jun 12:00 PM", "2024"},
        {"Fri, 14 Jun 2024 24:00:00 GMT", "20 Jun 12:00 PM", "2024"},
        {"Fri, 14 Jun 2024 15:60:00 GMT", "20 Jun 12:00 PM", "2024"},
        {"Fri, 14 Jun 99999999999 15:04:05 GMT", "20 Jun 12:00 PM", "2024"},
        {"", "20 Jun 12:00 PM", "2024"},
    };
    // With false the answer is the local "DD Mon hh:mm AM/PM", with true only the year; under UTC
    // 15:04 GMT gives 03:04 PM, 00:30 gives 12:30 AM, and the leap second 23:59:60 on 29 Feb rolls
    // over to 01 Mar 12:00 AM.
    for (const Case& c : utc)
    {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(spCDRListHandler::FormatCallTime(c.date, false), c.time);
        EXPECT_EQ(spCDRListHandler::FormatCallTime(c.date, true), c.year);
    }

    // German names; a language without AM/PM still writes the 12-hour clock readably.
    GoGerman();
    Case german[] = {
        {"Fri, 15 Mar 2024 15:04:05 GMT", "15 M\xc3\xa4r 04:04 PM", "2024"},
        {"Fri, 14 Jun 2024 15:04:05 GMT", "14 Jun 05:04 PM", "2024"},
        {"Sun, 31 Dec 2023 23:30:00 GMT", "01 Jan 12:30 AM", "2024"},
        {"Sun, 27 Oct 2024 00:59:59 GMT", "27 Okt 02:59 AM", "2024"},
        {"Sun, 27 Oct 2024 01:00:00 GMT", "27 Okt 02:00 AM", "2024"},
    };
    // 15:04 GMT in March is 16:04 CET (04:04 PM) and in June 17:04 CEST (05:04 PM); 23:30 GMT on
    // 31 Dec moves day and year to 1 Jan 2024; on 27 Oct 00:59:59 GMT is 02:59 CEST and 01:00 GMT
    // is 02:00 CET, the repeated hour.
    for (const Case& c : german)
    {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(spCDRListHandler::FormatCallTime(c.date, false), U(c.time));
        EXPECT_EQ(spCDRListHandler::FormatCallTime(c.date, true), c.year);
    }
}

TEST_F(CallTime, RecordIsKeptUntilItsDaysHavePassedToTheMinute)
{
    struct Case
    {
        int days;
        int now_day, now_hour, now_minute; // June 2024, local time
        const char* time;
        const char* year;
        bool kept;
    } cases[] = {
        {30, 20, 15, 3, "21 May 03:04 PM", "2024", true},
        {30, 20, 15, 4, "21 May 03:04 PM", "2024", false},
        {30, 20, 0, 29, "21 May 12:30 AM", "2024", true},
        {30, 20, 0, 30, "21 May 12:30 AM", "2024", false},
        {30, 20, 0, 29, "21 may 12:30 am", "2024", true},
        {30, 20, 12, 0, "21 May 13:30", "2024", true}, // no designator: the hour stands
        {30, 20, 12, 0, "22 May 03:04 ", "2024", true},
        {0, 20, 12, 0, "20 Jun 11:59 AM", "2024", false},
        {0, 20, 12, 0, "20 Jun 12:01 PM", "2024", true},
        {-1, 20, 12, 0, "20 Jun 12:01 PM", "2024", false},
        {2147483647, 20, 12, 0, "01 Jan 12:00 AM", "1900", true},
        {-2147483647 - 1, 20, 12, 0, "31 Dec 11:59 PM", "9999", false},
        // Not a valid date: never kept.
        {30, 20, 12, 0, "31 Feb 03:04 PM", "2024", false},
        {30, 20, 12, 0, "29 Feb 03:04 PM", "2023", false},
        {3650, 20, 12, 0, "29 Feb 03:04 PM", "2024", true},
        {30, 20, 12, 0, "00 Jun 03:04 PM", "2024", false},
        {30, 20, 12, 0, "14 Foo 03:04 PM", "2024", false},
        {30, 20, 12, 0, "14 Jun 13:04 PM", "2024", false},
        {30, 20, 12, 0, "14 Jun 00:04 AM", "2024", false},
        {30, 20, 12, 0, "14 Jun 24:04", "2024", false},
        {30, 20, 12, 0, "14 Jun 03:60 PM", "2024", false},
        {30, 20, 12, 0, "14 Jun 03:04 PM", "", false},
        {30, 20, 12, 0, "", "2024", false},
    };
    // A record of 21 May 15:04 with 30 days is kept until 20 June 15:03 and dropped at 15:04; with
    // 0 days only a record still ahead of now is kept; the extremes of int neither keep a
    // year-9999 record nor drop a year-1900 one; a time without AM/PM is read as 24-hour.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.time) + " " + c.year + " days " + std::to_string(c.days));
        // The days are written to the settings before each row and the local clock is set to June
        // 2024.
        spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, c.days);
        spSetLocalNow(2024, 6, c.now_day, c.now_hour, c.now_minute);
        EXPECT_EQ(spCDRListHandler::IsWithinDaysToKeep(c.time, c.year), c.kept);
    }
}

TEST_F(CallTime, MonthNamesOfTheLanguageAndOfTheCLocaleBothRead)
{
    struct Case
    {
        const char* name;
        int c_locale, german;
    } cases[] = {
        {"Jan", 0, 0},  {"JUN", 5, 5},         {"dec", 11, 11},       {"Mar", 2, 2},
        {"May", 4, 4},  {"M\xc3\xa4r", -1, 2}, {"m\xc3\xa4r", -1, 2}, {"Mai", -1, 4},
        {"Okt", -1, 9}, {"Dez", -1, 11},       {"June", -1, -1},      {"", -1, -1},
    };
    // English abbreviations read in any case under any locale; German names read only under the
    // German locale; full names such as "June" and the empty string give -1; months count from 0.
    for (const Case& c : cases)
        EXPECT_EQ(spCDRListHandler::MonthFromName(U(c.name)), c.c_locale) << c.name;
    GoGerman();
    for (const Case& c : cases)
        EXPECT_EQ(spCDRListHandler::MonthFromName(U(c.name)), c.german) << c.name;
}

TEST_F(CallTime, HistoryWrittenInEnglishStaysAfterSwitchingToGerman)
{
    spLogInAs("1000");
    m_list->AddCDR("Fri, 14 Jun 2024 15:04:05 GMT", "English", "", "", "");
    // Logging out writes the English record to the user's file.
    spSignalHub::GetInstance()->m_logged_out.emit();

    GoGerman();
    spSetLocalNow(2024, 6, 20, 12, 0);
    spLogInAs("1000");
    // The English record reads under German: 14 Jun 03:04 PM local is still within its 30 days on
    // 20 June.
    ASSERT_EQ(m_list->GetCount(), 1u) << "the English record reads in German";
    m_list->AddCDR("Sat, 15 Jun 2024 15:04:05 GMT", "Deutsch", "", "", "");
    spSignalHub::GetInstance()->m_logged_out.emit();
    // The afternoon of 15 June is the last minute of the German record's 30 days.
    spSetLocalNow(2024, 7, 15, 17, 3);
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), 1u);
    EXPECT_EQ(m_list->GetItem(1)->m_location, "Deutsch");
    // The time stays as it was written under German, whose June abbreviation matches the English
    // one.
    EXPECT_EQ(m_list->GetItem(1)->m_time, "15 Jun 05:04 PM");
}

TEST_F(CallTime, HistoryWrittenInSpanishStaysAfterSwitchingBackToEnglish)
{
    // The program ships English and Spanish: the folders of its language catalogues.
    const wxString locale_dir = spScratchDir() + "locale/";
    for (const char* code : {"en", "es", "zz_nowhere"})
        ASSERT_TRUE(wxFileName::Mkdir(locale_dir + code, 0700, wxPATH_MKDIR_FULL));
    // The locale folder is set through the reference GetLocaleDir returns.
    spGlobalSettings::GetInstance()->GetLocaleDir() = locale_dir;
    spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, 200);

    ASSERT_TRUE(spUseLocale("es_ES.UTF-8")) << "the test set-up makes it (LOCPATH)";
    spUseZone(CET);
    spLogInAs("1000");
    // Months whose Spanish names are not the English ones; the last is beyond the 200 days.
    for (const char* date : {"Mon, 15 Jan 2024 15:04:05 GMT", "Mon, 01 Apr 2024 09:30:00 GMT",
                             "Sun, 31 Dec 2023 22:59:00 GMT", "Tue, 01 Aug 2023 10:00:00 GMT"})
        m_list->AddCDR(date, date, "", "", "");
    spSignalHub::GetInstance()->m_logged_out.emit();
    // Records are stored with Spanish month names: 15:04 GMT on 15 Jan is 16:04 CET, 09:30 GMT on
    // 1 Apr is 11:30 CEST, and 22:59 GMT on 31 Dec is 23:59 CET.
    const std::string file = spReadBytes(PathOf());
    for (const char* spanish : {"15 ene 04:04 PM", "01 abr 11:30 AM", "31 dic 11:59 PM"})
        EXPECT_NE(file.find(spanish), std::string::npos) << spanish;

    // Back to the C locale; the zone stays Central European.
    spUseLocale("C");
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), 3u) << "each Spanish record reads back in English";
    // The stored time is shown as written, not translated.
    EXPECT_EQ(m_list->GetItem(1)->m_time, "15 ene 04:04 PM");
    // Under the C locale the Spanish abbreviations still read, in any case.
    EXPECT_EQ(spCDRListHandler::MonthFromName("ENE"), 0);
    EXPECT_EQ(spCDRListHandler::MonthFromName("dic"), 11);
    // The Spanish night is kept to the minute: 200 times 24 hours after 31 December, 23:59
    // (winter time) is 19 July, 00:59 (summer time).
    spSetLocalNow(2024, 7, 19, 0, 58);
    EXPECT_TRUE(spCDRListHandler::IsWithinDaysToKeep("31 dic 11:59 PM", "2023"));
    spSetLocalNow(2024, 7, 19, 0, 59);
    EXPECT_FALSE(spCDRListHandler::IsWithinDaysToKeep("31 dic 11:59 PM", "2023"));
}
