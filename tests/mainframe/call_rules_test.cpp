// The dialing and call-display rules that need no window.
#include "engine/country_codes.h"
#include "mainframe/call_display_rules.h"
#include "mainframe/dialing_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Converts through UTF-8 into std::string so EXPECT_EQ can compare with the tables' char literals
// and print a readable value when a case fails.
std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

TEST(CallDisplay, DurationMinutesLeftAndClockTexts)
{
    // Durations of an hour or more show unpadded hours then minutes and seconds (3725 s = 1 h 2
    // min 5 s gives "1:02:05"). Shorter ones show two-digit minutes and seconds. Hours do not wrap
    // at 24: 36000 * 3 = 108000 s gives "30:00:00". A negative length shows as "00:00".
    struct Duration
    {
        long seconds;
        const char* text;
    } durations[] = {
        {3725, "1:02:05"}, {65, "01:05"},           {0, "00:00"},  {3599, "59:59"},
        {3600, "1:00:00"}, {36000 * 3, "30:00:00"}, {-5, "00:00"}, // the clock set back during the
                                                                   // call
    };
    for (const Duration& d : durations)
        EXPECT_EQ(Text(FormatCallDuration(d.seconds)), d.text) << d.seconds;

    // A time_left of -1 always shows "500+", whatever has elapsed. Otherwise the whole minutes of
    // time_left minus elapsed are shown, rounded down: 600 - 61 = 539 s gives "8", and 59 s gives
    // "0". A remainder below zero (30 - 61) shows "0", and so does any other negative time_left
    // such as -7.
    struct Left
    {
        int time_left;
        long elapsed;
        const char* text;
    } lefts[] = {
        {-1, 0, "500+"}, {-1, 9999, "500+"}, {600, 61, "8"}, {600, 0, "10"},
        {59, 0, "0"},    {30, 61, "0"},      {-7, 0, "0"},
    };
    for (const Left& l : lefts)
        EXPECT_EQ(Text(spFormatMinutesLeft(l.time_left, l.elapsed)), l.text)
            << l.time_left << " " << l.elapsed;

    // A 12-hour clock with unpadded hours and two-digit minutes. Hour 0 reads as 12 AM and hour 12
    // as 12 PM, so the AM/PM switch happens between 11:59 and 12:00.
    struct Clock
    {
        int hour, minute;
        const char* text;
    } clocks[] = {
        {9, 5, "9:05 AM"},  {0, 30, "12:30 AM"},  {12, 0, "12:00 PM"},
        {13, 7, "1:07 PM"}, {23, 59, "11:59 PM"}, {11, 59, "11:59 AM"},
    };
    for (const Clock& c : clocks)
        EXPECT_EQ(Text(spFormatClockTime(c.hour, c.minute)), c.text) << c.hour << ":" << c.minute;
}

TEST(CallDisplay, StatusTextAndEndGroupBySipCode)
{
    struct Case
    {
        int code;
        const char* key; // null: no text
    } texts[] = {
        {180, "ID_STR_CALL_STATUS_RINGING"},
        {183, "ID_STR_CALL_STATUS_RINGING"},
        {486, "ID_STR_CALL_STATUS_BUSY"},
        {400, "ID_STR_CALL_STATUS_FAILED"},
        {404, "ID_STR_CALL_STATUS_FAILED"},
        {603, "ID_STR_CALL_STATUS_FAILED"},
        {100, nullptr},
        {181, nullptr},
        {200, nullptr},
        {399, nullptr},
        {0, nullptr},
    };
    for (const Case& c : texts)
    {
        const char* key = spCallStatusKeyForSipCode(c.code);
        EXPECT_EQ(std::string(key ? key : "none"), std::string(c.key ? c.key : "none")) << c.code;
    }

    // Entry 0 is empty so that the index of each list is the group its codes must map to; the loop
    // below starts at 1. Group 1 takes the codes that match nothing else, including 0, 200, 500
    // and 599.
    const std::vector<std::vector<int>> groups = {
        {},
        {400, 401, 405, 406, 407, 415, 423, 493, 501, 505, 513, 599, 500, 0, 200},
        {402},
        {403},
        {404, 482, 483, 484, 485, 488, 603, 604, 606},
        {480},
        {487},
        {486},
        {502, 504, 600},
        {408, 491, 503},
    };
    for (int group = 1; group <= 9; ++group)
        for (int code : groups[group])
            EXPECT_EQ(spCallTermGroup(code), group) << code;
}

TEST(CallDisplay, TheCountryCodeIsLookedUpAfterTheInternationalPrefix)
{
    // The known codes are process-wide state, so this test resets them to an empty set at its end
    // and no later test sees them.
    spSetKnownCountryCodes({1, 44, 49, 599});
    struct Case
    {
        const char* number;
        const char* user_prefix; // "/Settings/InternationalCallPrefix"
        const char* code;
        const char* rest;
    } cases[] = {
        {"011442079460000", "011", "44", "2079460000"},
        {"011 49 30 12345", "011", "49", "3012345"},
        {"00493012345", "011", "49", "3012345"},
        {"0044 20", "", "44", "20"},
        {"+44 2079460000", "011", "44", "2079460000"},
        {"+599 9001234", "011", "599", "9001234"},
        {"15551234567", "011", "1", "5551234567"},
        {"01115551234", "011", "1", "5551234"},
        {"0011442079460000", "0011", "44", "2079460000"}, // the user's own prefix
        {"0011442079460000", "011", "1", "1442079460000"},
        {"01199912345", "011", "", "99912345"}, // no known code after the prefix
        {"99912345", "011", "", "99912345"},
        {"0049", "011", "49", ""},
        {"011", "011", "01", "1"}, // nothing after the prefix: read as a number
        {"*98", "011", "", "*98"},
        {"", "011", "", ""},
    };
    for (const Case& c : cases)
    {
        const spShownNumber shown = spSplitShownNumber(c.number, c.user_prefix);
        EXPECT_EQ(Text(shown.code), c.code) << c.number << " " << c.user_prefix;
        EXPECT_EQ(Text(shown.rest), c.rest) << c.number << " " << c.user_prefix;
    }
    // Restores the empty code table that other tests expect.
    spSetKnownCountryCodes({});
}

TEST(Dialing, FormattedCallNumbers)
{
    struct Case
    {
        const char* number;
        const char* code;
        const char* dial;
        // used is preset to "-" so that each case can tell whether FormatCallNumber wrote to it at
        // all.
        const char* used_code; // "-": left alone
    } cases[] = {
        {"011441234", "44", "011441234", "-"},
        {"01112125550000", "44", "12125550000", "-"},
        {"0033123", "44", "+33123", "-"},
        {"001555", "44", "1555", "-"},
        {"123", "44", "123", "-"},
        {"*98", "44", "*98", "-"},
        {"#31#", "44", "#31#", "-"},
        {"+4420", "44", "+4420", "-"},
        {"2071234567", "44", "+442071234567", "44"},
        {"2071234567", "", "+2071234567", "-"},
        {"123", "", "+123", "-"},
    };
    for (const Case& c : cases)
    {
        wxString used = "-";
        EXPECT_EQ(Text(FormatCallNumber(c.number, c.code, &used)), c.dial)
            << c.number << " " << c.code;
        EXPECT_EQ(Text(used), c.used_code) << c.number << " " << c.code;
    }
}

TEST(Dialing, PlainDialStrings)
{
    struct Case
    {
        const char* number;
        const char* code;
        const char* dial;
        std::vector<std::string> shown;
        const char* used_code;
    } cases[] = {
        {"5551234", "", "+1 5551234", {"1"}, "1"},
        {"2071234567", "44", "+44 2071234567", {}, "44"},
        {"*98", "44", "*98", {""}, ""},
        {"*98", "", "*98", {"1", ""}, ""},
    };
    for (const Case& c : cases)
    {
        const spPlainDial plain = spPlainDialString(c.number, c.code);
        EXPECT_EQ(Text(plain.dial_string), c.dial) << c.number;
        std::vector<std::string> shown;
        for (const wxString& code : plain.shown_codes)
            shown.push_back(Text(code));
        EXPECT_EQ(shown, c.shown) << c.number;
        EXPECT_EQ(Text(plain.used_code), c.used_code) << c.number;
    }
}
