// The country list and the recent-number texts: the rules that need no window.
#include "engine/country_codes.h"
#include "mainframe/country_list.h"
#include "mainframe/recent_number_rules.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Converts a UTF-8 literal to wxString, so the byte-string test data matches the wxString texts
// the list holds.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// A string table's country texts, numbered from 1; "" past the end.
std::vector<spCountryEntry> ListOf(const std::vector<const char*>& texts)
{
    // The builder asks for texts by 1-based index, hence texts[i - 1]; any index past the table
    // gets an empty wxString. With two texts, the call for i = 3 returns "".
    return spBuildCountryList([&texts](int i)
                              { return i <= int(texts.size()) ? U(texts[i - 1]) : wxString(); });
}

// Turns each entry's text back into UTF-8 std::string, so EXPECT_EQ can compare whole lists and
// print readable failures.
std::vector<std::string> Texts(const std::vector<spCountryEntry>& list)
{
    std::vector<std::string> texts;
    for (const spCountryEntry& entry : list)
        texts.push_back(std::string(entry.text.utf8_str()));
    return texts;
}

TEST(CountryList, SortsWithAccentsFoldedAndCapitalsFirst)
{
    using V = std::vector<std::string>;
    // The input order is not kept: every expectation below is in sorted order, whatever order the
    // generator numbered the texts in.
    EXPECT_EQ(Texts(ListOf({"Zypern (357)", "Albanien (355)", "\xC3\x84gypten (20)"})),
              (V{"\xC3\x84gypten (20)", "Albanien (355)", "Zypern (357)"}));
    // "zambia" sorts after "Yemen", so a lower-case initial is not folded to its capital before
    // comparing.
    EXPECT_EQ(Texts(ListOf({"zambia (260)", "Yemen (967)", "\xC3\x85land (358)"})),
              (V{"\xC3\x85land (358)", "Yemen (967)", "zambia (260)"}));
    // Two texts with one key: the lower number stays.
    EXPECT_EQ(Texts(ListOf({"\xC3\x96sterreich (43)", "Osterreich (43)"})),
              (V{"\xC3\x96sterreich (43)"}));
    // The list ends at the first missing text, whatever follows it.
    EXPECT_EQ(Texts(ListOf({"Chad (235)", "", "Peru (51)"})), (V{"Chad (235)"}));
    // With an empty table the very first call (i = 1) already returns "", so no entry is made.
    EXPECT_TRUE(ListOf({}).empty());
}

TEST(CountryList, CodeAndNameOfAText)
{
    // One row per text, with the code and name expected from it. "Big" shows a code too large for
    // int capped at INT_MAX rather than wrapping. "A (7" shows that a missing ')' still yields the
    // code.
    struct Case
    {
        const char* text;
        int code;
        const char* name;
    } cases[] = {
        {"Chad (235)", 235, "Chad"},
        {"Congo (Dem. Rep.) (243)", 243, "Congo"},
        {"Nowhere", 0, ""}, // no parentheses: code 0
        {"12 Monkeys", 12, ""},
        {"(1)", 1, ""}, // the '(' must leave room for a name
        {"A (7", 7, "A"},
        {"X(1)", 1, ""},
        {"Big (99999999999)", 2147483647, "Big"},
    };
    // Each failure streams c.text, so the message names the failing row.
    for (const Case& c : cases)
    {
        EXPECT_EQ(spCountryTextCode(c.text), c.code) << c.text;
        EXPECT_EQ(spCountryTextName(c.text), c.name) << c.text;
    }
    // An entry without parentheses is kept in the list with code 0, not dropped. It is index 1
    // because "Chad" sorts before "Nowhere".
    EXPECT_EQ(ListOf({"Chad (235)", "Nowhere"})[1].code, 0);
}

TEST(FoldAccents, LatinOneLettersFoldOthersStay)
{
    // Each two-byte input character either folds to one ASCII letter or is copied unchanged. That
    // is why the expected text mixes plain letters with untouched byte pairs.
    EXPECT_EQ(FoldAccents("\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87"
                          "\xC3\x88\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D\xC3\x8E\xC3\x8F"
                          "\xC3\x90\xC3\x91\xC3\x92\xC3\x93\xC3\x94\xC3\x95\xC3\x96\xC3\x97"
                          "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xC3\x9C\xC3\x9D\xC3\x9E\xC3\x9F"),
              "AAAAAAACEEEEIIIIDNOOOOO\xC3\x97OUUUUY\xC3\x9E\xC3\x9F");
    EXPECT_EQ(FoldAccents("\xC3\xA0\xC3\xA1\xC3\xA2\xC3\xA3\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xA7"
                          "\xC3\xA8\xC3\xA9\xC3\xAA\xC3\xAB\xC3\xAC\xC3\xAD\xC3\xAE\xC3\xAF"
                          "\xC3\xB0\xC3\xB1\xC3\xB2\xC3\xB3\xC3\xB4\xC3\xB5\xC3\xB6\xC3\xB7"
                          "\xC3\xB8\xC3\xB9\xC3\xBA\xC3\xBB\xC3\xBC\xC3\xBD\xC3\xBE\xC3\xBF"),
              "aaaaaaaceeeeiiiidnooooo\xC3\xB7ouuuuy\xC3\xBE\xC3\xBF");
    // Of the three two-byte characters, only the one with lead byte 0xC3 is folded. The two with
    // lead byte 0xC5 pass through, along with the ASCII around them.
    EXPECT_EQ(FoldAccents("Mixed \xC5\x81\xC3\xB3"
                          "d\xC5\xBA (48)"),
              "Mixed \xC5\x81od\xC5\xBA (48)");
    // A null pointer yields an empty string.
    EXPECT_EQ(FoldAccents(nullptr), "");
    // Each call returns its own result.
    const std::string first = FoldAccents("\xC3\x84");
    // Both results are copied into std::string before comparing, so this checks that the second
    // call did not overwrite the first.
    const std::string second = FoldAccents("\xC3\xB1");
    EXPECT_EQ(first + second, "An");
    // At most 999 bytes, whole characters.
    EXPECT_EQ(FoldAccents(std::string(1500, 'a').c_str()).size(), 999u);
    std::string euros;
    // 400 three-byte characters make 1200 bytes. Because 999 = 333 × 3, the cut falls on a
    // character boundary and leaves the first 333 characters.
    for (int i = 0; i < 400; ++i)
        euros += "\xE2\x82\xAC";
    EXPECT_EQ(FoldAccents(euros.c_str()), euros.substr(0, 999));
}

TEST(RecentNumberTexts, DialledEntriesAndTheirContacts)
{
    // A contact is joined with two spaces, a pipe and two spaces; an empty contact leaves the
    // number alone.
    EXPECT_EQ(spPlainEntryText("555", "Bob"), "555  |  Bob");
    EXPECT_EQ(spPlainEntryText("555", ""), "555");
    // The older text's contact is kept while its number part is replaced by the new number.
    EXPECT_EQ(spKeepContactText("555", "(555)  |  Bob"), "555  |  Bob");
    EXPECT_EQ(spKeepContactText("555", "(555)"), "555");
    // The number part is everything before the first '|', trailing spaces included ("555  "). Any
    // later pipes are ignored.
    EXPECT_EQ(spEntryNumberPart("555  |  Bob|x"), "555  ");
    EXPECT_EQ(spEntryNumberPart("555"), "555");
}

TEST(RecentNumberTexts, CallStartIsTheTimeLessTheDurationWithinADay)
{
    struct Case
    {
        const char* date;
        // Worked rows: 14:35:12 less 300 s is 14:30:12, shown as 14:30 with the seconds dropped.
        // 00:02:00 less 300 s wraps to 23:57 with the date unchanged. A negative duration moves
        // forward. Three whole days leave 10:00 as it was.
        int duration;
        bool dated;
        const char* field;
    } cases[] = {
        {"Mon, 14 Dec 2026 14:35:12 GMT", 300, true, " 14 Dec 2026 14:30 GMT"},
        {"Tue, 01 Jan 2030 09:05:10 GMT", 340, true, " 01 Jan 2030 08:59 GMT"},
        {"Tue, 01 Jan 2030 00:02:00 GMT", 300, true, " 01 Jan 2030 23:57 GMT"},
        {"Tue, 01 Jan 2030 23:59:59 GMT", -120, true, " 01 Jan 2030 00:01 GMT"},
        {"Tue, 01 Jan 2030 10:00:00 GMT", 3 * 86400, true, " 01 Jan 2030 10:00 GMT"},
        {"no comma 10:00:00", 0, false, ""},
        {"Tue,", 0, false, ""},
        {"x,:", 0, true, ""},
    };
    // The start does not depend on the zone the computer is set to.
    const char* old_tz = getenv("TZ");
    // The value is copied, because the pointer getenv returned may not survive the setenv calls
    // below.
    const std::string kept = old_tz ? old_tz : "";
    // Every row is run under three zones, to check that the local offset never changes the result.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"})
    {
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ after setenv.
        tzset();
        for (const Case& c : cases)
        {
            // Seeded with "stale", so a row expecting "" proves the field is overwritten even when
            // the call returns false.
            wxString field = "stale";
            EXPECT_EQ(spCallStartField(c.date, c.duration, &field), c.dated) << c.date;
            EXPECT_EQ(field, c.field) << c.date << " in " << zone;
        }
    }
    // Puts back the caller's TZ or removes it, then calls tzset again, so later tests run in the
    // original zone.
    if (old_tz)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(RecentNumberTexts, CallEntriesDatedAndUndated)
{
    EXPECT_EQ(
        spCallEntryText("5551234", "United States", "1", 300, "05:00",
                        "Mon, 14 Dec 2026 14:35:12 GMT", "0.50"),
        " 14 Dec 2026 14:30 GMT | 05:00 | United States             | +1   5551234    | 0.50");
    // The country column holds 25 characters, so the longer name is cut to "United Kingdom -
    // London M". The start is 14:35:12 less 61 s, giving 14:34. The 12-digit number overflows its
    // column without being cut.
    EXPECT_EQ(spCallEntryText("442079460000", "United Kingdom - London Mobile Extra", "44", 61,
                              "01:01", "Mon, 14 Dec 2026 14:35:12 GMT", "1.00"),
              " 14 Dec 2026 14:34 GMT | 01:01 | United Kingdom - London M | +44  442079460000 | "
              "1.00");
    // With no date, the line starts at the number column. It ends after the country, with no
    // padding and no cost.
    EXPECT_EQ(spCallEntryText("5551234", "Lyon, France", "", 300, "05:00", "", "0.50"),
              "     5551234    | 05:00 | Lyon, France");
    // A four-digit code pushes the number one column right ("+1234 12"). The empty country still
    // leaves the trailing " | ".
    EXPECT_EQ(spCallEntryText("12", "", "1234", 0, "00:00", "", ""), "+1234 12         | 00:00 | ");
}

TEST(RecentNumberSlots, StoredFormsReadBack)
{
    struct Case
    {
        // A slot is "text|+code|number" unless call_length is set, in which case the whole line is
        // the text. There the code is taken from after '+' with its padding ("1  "). Lines whose
        // fourth field is blank are rejected, as are undated three-field lines. Control
        // characters, tab and newline included, are removed before reading.
        bool call_length;
        const char* slot;
        bool entry;
        const char* text;
        const char* code;
        const char* number;
    } cases[] = {
        {false, "555|1|555", true, "555", "", "555"}, // no '+': no code
        {false, "+44 20|+44|20", true, "+44 20", "44", "20"},
        {false, "555||", false, "", "", ""},
        {false, "|+1|555", false, "", "", ""},
        {false, "555", false, "", "", ""},
        {false, "", false, "", "", ""},
        {true, " 14 Dec 2026 14:30 GMT | 05:00 | US | +1   5551234    | 0.50", true,
         " 14 Dec 2026 14:30 GMT | 05:00 | US | +1   5551234    | 0.50", "1  ", "5551234"},
        {true, "     5551234    | 05:00 | Lyon", false, "", "", ""}, // undated: three fields
        {true, "a | b | c |  | e", false, "", "", ""},
        // Control characters go; what is left is shown.
        {false, "55\x01 5\t|+1\x7f|5\n55", true, "55 5", "1", "555"},
    };
    for (const Case& c : cases)
    {
        spStoredEntryFields entry;
        // ASSERT ends the test when acceptance differs, so it never compares fields that were not
        // filled.
        ASSERT_EQ(spParseStoredEntry(c.call_length, c.slot, &entry), c.entry) << c.slot;
        if (!c.entry)
            continue;
        EXPECT_EQ(entry.text, c.text) << c.slot;
        EXPECT_EQ(entry.code, c.code) << c.slot;
        EXPECT_EQ(entry.number, c.number) << c.slot;
    }
    // What is written reads back as it was, the code with it.
    spStoredEntryFields entry;
    // A slot written by spStoredEntry parses back to the same three parts.
    ASSERT_TRUE(spParseStoredEntry(false, spStoredEntry(false, "+44 20", "44", "20"), &entry));
    EXPECT_EQ(entry.text + "/" + entry.code + "/" + entry.number, "+44 20/44/20");
    // An entry with no code is written with an empty middle field.
    EXPECT_EQ(spStoredEntry(false, "555", "", "555"), "555||555");
    // In call-length form only the text is written; code and number are not.
    EXPECT_EQ(spStoredEntry(true, "a | b", "1", "555"), "a | b");
}

TEST(RecentNumberSlots, OverlongSlotsAreCut)
{
    const wxString digits(wxUniChar('5'), 10000);
    spStoredEntryFields entry;
    // An overlong slot is accepted, not rejected: text and number are each cut to
    // RECENT_ENTRY_MAX_CHARS.
    ASSERT_TRUE(spParseStoredEntry(false, digits + "|+1|" + digits, &entry));
    EXPECT_EQ(entry.text, digits.Left(RECENT_ENTRY_MAX_CHARS));
    EXPECT_EQ(entry.number, digits.Left(RECENT_ENTRY_MAX_CHARS));
    const wxString line = "a | b | c | +1 " + digits + " | e";
    // In call-length form the whole line is the text, so the whole line is cut.
    ASSERT_TRUE(spParseStoredEntry(true, line, &entry));
    EXPECT_EQ(entry.text, line.Left(RECENT_ENTRY_MAX_CHARS));
}

class ChosenEntries : public testing::Test
{
protected:
    // Only 1 and 44 are known, so a code such as 999 is never split off.
    void SetUp() override { spSetKnownCountryCodes({1, 44}); }
    // Emptied again, so later tests start with no known codes.
    void TearDown() override { spSetKnownCountryCodes({}); }
};

TEST_F(ChosenEntries, KnownLeadingCodeIsSplitOff)
{
    struct Case
    {
        // A known code followed by a space is split off. The number after it loses any contact and
        // the leading space. Without a space after the digits ("+442071234567"), or with a space
        // after '+', the text comes back whole with no code.
        const char* text;
        const char* number;
        const char* code;
    } cases[] = {
        {"+44 2079460000", "2079460000", "44"},
        {"+999 123", "+999 123", ""},
        {" +44 20  |  Bob", "20", "44"},
        {"+44", "", "44"},
        {"+ 44", "+ 44", ""},
        {"5551234", "5551234", ""},
        {"+442071234567", "+442071234567", ""},
    };
    for (const Case& c : cases)
    {
        // Seeded with "stale", so the rows expecting "" prove the code is cleared when nothing is
        // split.
        wxString code = "stale";
        EXPECT_EQ(spChosenEntryNumber(c.text, &code), c.number) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST_F(ChosenEntries, DialledNumbersKeepTheirCodeAndNumber)
{
    struct Case
    {
        // The number keeps only its dialable characters ("555-1234" becomes "5551234"). Without a
        // known code followed by a space, the code stays empty and the '+' is dropped. If nothing
        // dialable would remain, the text is kept as typed.
        const char* dialled;
        const char* code;
        const char* number;
    } cases[] = {
        {"+1 555-1234", "1", "5551234"},
        {"+442071234567", "", "442071234567"},
        {"*98", "", "*98"},
        {"+999 123", "", "999123"},
        {"+1 ---", "1", "---"}, // nothing to dial: kept as typed
    };
    for (const Case& c : cases)
    {
        wxString code, number;
        spSplitDialledNumber(c.dialled, &code, &number);
        EXPECT_EQ(code, c.code) << c.dialled;
        EXPECT_EQ(number, c.number) << c.dialled;
    }
}
} // namespace
