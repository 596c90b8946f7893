// The dial-string rules: letters, normalising, country codes and the international prefix.
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "engine/country_codes.h"
#include "engine/dial_string_rules.h"

#include <gtest/gtest.h>

namespace
{
const char EDITION_MAPPING[] = "abc:2def:3ghi:4jkl:5mno:6pqrs:7tuv:8wxyz:9";

// The edition's letter mapping, a settings store of its own and the known codes 1 and 44.
class DialStringRules : public testing::Test
{
protected:
    void SetUp() override
    {
        static int run = 0;
        ASSERT_TRUE(OpenSettingsConfig(wxString::Format("DialRules%d", ++run), "TestVendor"));
        ASSERT_TRUE(spTheSettingsTable.Init(SETTING_DEFS));
        spGlobalSettings::GetInstance()->GetDialPadLetterMapping() = EDITION_MAPPING;
        spSetKnownCountryCodes({1, 44});
    }
    void TearDown() override
    {
        spSetKnownCountryCodes({});
        spGlobalSettings::DestroyInstance();
        spTheSettingsTable.Uninit();
        CloseSettingsConfig();
    }
};

struct TextCase
{
    const char* text;
    const char* expected;
};

TEST_F(DialStringRules, LettersFindTheKeyAfterTheirRun)
{
    struct Case
    {
        char letter;
        const char* mapping;
        char key;
    } cases[] = {
        {'a', "", '2'},
        {'S', "", '7'},
        {'z', "", '9'},
        {'5', "", '6'}, // any character is searched: "5" stands before "mno:6"
        {'-', "", ' '},
        {'b', "ABC:2", ' '},       // the mapping side is not lower-cased
        {'x', "abc:2x", ' '},      // after the last ':'
        {'c', "abc:", ' '},        // ':' is the last character
        {'a', "a:Q", 'Q'},         // whatever stands after the ':'
        {'a', "xa:1 ba:2", '1'},   // the letter's first occurrence decides
        {'e', "de:\xC3\xA9", ' '}, // a key outside ASCII is no key
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapLetterToDigit(c.letter, wxString::FromUTF8(c.mapping)), c.key)
            << c.letter << " in '" << c.mapping << "'";
}

TEST_F(DialStringRules, NormalisingKeepsDialCharactersAndKeysOfLetters)
{
    const TextCase cases[] = {
        {"(555) 123.4567", "5551234567"},
        {"+44 20", "4420"},
        {"-()", ""},
        {"1-800-FLOWERS", "18003569377"},
        {"*98#", "*98#"},
        {"555 \xC3\xA4|x", "5559"},
        // Decimal digits of every script are the ASCII digits they stand for; signs that only
        // look like digits are dropped.
        {"\xD9\xA0\xD9\xA9\xD9\xAA", "09"},             // Arabic-Indic 0, 9, then %
        {"\xEF\xBC\x91\xEF\xBC\x83", "1"},              // fullwidth 1 and #
        {"\xE0\xA5\xA6\xE0\xA5\xAF\xE0\xA5\xB0", "09"}, // Devanagari 0, 9, a sign
        {"\xF0\x9D\x9F\x8E\xF0\x9D\x9F\xBF", "09"},     // mathematical 0 and 9
        {"\xC2\xB2\xE2\x91\xA0\xE2\x85\xA0", ""},       // superscript, circled, Roman
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NormalizeDialString(wxString::FromUTF8(c.text)), c.expected) << c.text;

    // Without a mapping, or with one in capitals, every letter is dropped.
    for (const char* mapping : {"", "ABC:2DEF:3"})
    {
        spGlobalSettings::GetInstance()->GetDialPadLetterMapping() = mapping;
        EXPECT_EQ(NormalizeDialString("1 abc 2"), "12") << "'" << mapping << "'";
    }
}

TEST_F(DialStringRules, CountryCodesAreTheLongestKnownLeadingPiece)
{
    struct Case
    {
        const char* text;
        const char* code;
        const char* rest;
    } cases[] = {
        {"+44 20", "44", "20"},   {"0123", "01", "23"}, // judged by its value, 1
        {"*98", "", "*98"},                             // '*' reads as 0, not a known code
        {"44*12", "44*1", "2"},                         // its leading digits are 44
        {"1", "1", ""},           {"", "", ""},
        {"33 1 23", "", "33123"}, {"4444", "44", "44"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindCountryCode(c.text), c.code) << c.text;
        EXPECT_EQ(StripCountryCode(c.text), c.rest) << c.text;
    }
}

TEST_F(DialStringRules, NoCodeIsKnownBeforeTheCountryListAndZeroMakesStarsPass)
{
    spSetKnownCountryCodes({});
    EXPECT_EQ(FindCountryCode("+44 20"), "");
    EXPECT_EQ(StripCountryCode("+44 20"), "4420");
    // A country text without parentheses lists the code 0.
    spSetKnownCountryCodes({0});
    EXPECT_EQ(FindCountryCode("*98"), "*98");
    EXPECT_EQ(StripCountryCode("#1"), "");
}

TEST_F(DialStringRules, KnownCodeTestReadsTheLeadingNumber)
{
    spSetKnownCountryCodes({1, 44, 0});
    for (const char* known : {"44", " +44", "44abc", "001", "", "abc", "-0"})
        EXPECT_TRUE(IsKnownCountryCode(known)) << known;
    for (const char* unknown : {"-44", "4 4", "441", "99999999999999999999"})
        EXPECT_FALSE(IsKnownCountryCode(unknown)) << unknown;
}

TEST_F(DialStringRules, InternationalPrefixByTheSetting)
{
    struct Case
    {
        const char* prefix;
        const char* text;
        const char* expected;
    } cases[] = {
        {nullptr, "+44 20", "0114420"},    {nullptr, "0044 20", "0114420"},
        {nullptr, "1 555 12", "155512"},   {nullptr, "*98", "*98"},
        {nullptr, "011 44 20", "0114420"}, {nullptr, "555-12", "01155512"},
        {nullptr, "-()", "011"},           {" 011 ", "+44 20", "0114420"}, // read trimmed
        {"00", "1 555 12", "00155512"},    {"00", "0049 30", "004930"},
        {"", "+44 (20) 7946", "44207946"}, {"", "0044", "0044"},
        {"0111", "1 555", "1555"}, // any prefix that begins with "011" leaves a leading 1 alone
    };
    for (const Case& c : cases)
    {
        if (c.prefix)
            spTheSettingsTable.WriteString(SETTING_INTERNATIONAL_CALL_PREFIX, c.prefix, false);
        EXPECT_EQ(ApplyInternationalPrefix(c.text), c.expected)
            << "prefix '" << (c.prefix ? c.prefix : "default") << "' " << c.text;
    }
}
} // namespace
