// Money, rate and country-name texts, and the printable engine codes.
#include "engine/amount_format.h"
#include "engine/engine_api.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
struct AmountCase
{
    const char* mask;
    long long amount;
    const char* expected;
};

TEST(FormatAmount, MasksFromTheBillingRecords)
{
    const AmountCase cases[] = {
        {"#,##0.00", 12345, "123.45"},
        {"#,##0.00", 5, "0.05"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 123456789, "1234,567.89"}, // surplus digits are not grouped
        {"$#,##0.00", 12345, "$123.45"},
        {"0.00*", 123, "0.12"}, // '*' consumes the last digit without printing it
        {"", 12345, "123.45"},
        {"", 7, "0.07"},
        {"#,##0.00 EUR", 100000, "1,000.00 EUR"},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(FormatAmount(c.amount, c.mask), c.expected) << c.mask << " " << c.amount;
}

TEST(FormatAmount, NegativeBalanceIsANegativeAmount)
{
    EXPECT_EQ(FormatAmount(-12345, "#,##0.00"), "-123.45");
    EXPECT_EQ(FormatAmount(-5, "$#,##0.00"), "-$0.05");
    EXPECT_EQ(FormatAmount(-250, ""), "-2.50");
    EXPECT_EQ(FormatAmount(INT32_MIN, "0.00"), "-21474836.48");
}

struct RateCase
{
    const char* mask;
    double rate;
    const char* expected;
};

TEST(FormatRate, DecimalsAreCutToFourAndTheMaskWidened)
{
    const RateCase cases[] = {
        {"#,##0.00", 0.125, "0.125"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", 2, "2.00"},
        {"0", 2.5, "2.5"},
        {"", 0.125, "0.1250"},
        {"#,##0.00", 0.123456, "0.1234"},
        {"0,00", 1.5, "1,50"},
        // Decimal zeros beyond what the value can be widened to do not shift the point.
        {"0.000000000000000000000", 2, "2.000000000000000000"},
        {"#,##0.00000000000000000000", 0.125, "0.1250000000000000000"},
        {"0.000000000000000000", 2, "2.000000000000000000"},
        {"0.0000000", 10000000000000.0, "10000000000000.00000"},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(FormatRate(c.rate, c.mask), c.expected) << c.mask << " " << c.rate;
}

TEST(FormatRate, PricesKeepTheirOwnDecimalsWhateverTheirBinaryForm)
{
    struct Case
    {
        double rate;
        const char* grouped; // mask "#,##0.00"
        const char* whole;   // mask "0"
        const char* none;    // empty mask: printf's "%.4f", which rounds
    } cases[] = {
        {0.03, "0.03", "0.03", "0.0300"},
        {0.06, "0.06", "0.06", "0.0600"},
        {0.12, "0.12", "0.12", "0.1200"},
        {0.57, "0.57", "0.57", "0.5700"},
        {0.125, "0.125", "0.125", "0.1250"},
        {0.5, "0.50", "0.5", "0.5000"},
        {2, "2.00", "2", "2.0000"},
        {2.5, "2.50", "2.5", "2.5000"},
        {0.0001, "0.0001", "0.0001", "0.0001"},
        {0.12345, "0.1234", "0.1234", "0.1235"},   // a fifth decimal is cut off by the masks
        {0.0005 * 60.0, "0.03", "0.03", "0.0300"}, // a rate per second made per minute
        {1234567.89, "1234,567.89", "1234567.89", "1234567.8900"},
        {99999999999999.5, "99999999999,999.50", "99999999999999.5", "99999999999999.5000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatRate(c.rate, "#,##0.00"), c.grouped) << c.rate;
        EXPECT_EQ(FormatRate(c.rate, "0"), c.whole) << c.rate;
        EXPECT_EQ(FormatRate(c.rate, ""), c.none) << c.rate;
    }
}

TEST(FormatRate, NoNumberGivesNoText)
{
    EXPECT_EQ(FormatRate(INFINITY, "#,##0.00"), "");
    EXPECT_EQ(FormatRate(NAN, ""), "");
}

struct EntityCase
{
    const wchar_t* text;
    std::wstring expected;
};

TEST(DecodeHtmlEntities, ReferencesBecomeCharacters)
{
    const EntityCase cases[] = {
        {L"A&#66;C", L"ABC"},
        {L"Cura&#231;ao", L"Cura\u00e7ao"},
        {L"A&#;", std::wstring(L"A") + wchar_t(0)},
        {L"&#1234;", L"{;"}, // three digits make the code, the fourth is the skipped character
        {L"&#321;", L"A"},   // modulo 256
        {L"no references & none", L"no references & none"},
        // At the end of the text there is nothing more to read or skip.
        {L"A&#", std::wstring(L"A") + wchar_t(0)},
        {L"A&#6", std::wstring(L"A") + wchar_t(6)},
        {L"A&", L"A&"},
        // 128 to 159 are the Windows Western code page's own characters.
        {L"&#128;", L"\u20ac"},
        {L"&#146;s", L"\u2019s"},
        {L"&#150;&#153;&#159;", L"\u2013\u2122\u0178"},
        {L"&#384;", L"\u20ac"}, // modulo 256
        // The five it leaves undefined stay the control characters of their codes.
        {L"&#129;&#141;&#143;&#144;&#157;", L"\u0081\u008d\u008f\u0090\u009d"},
        {L"&#127;&#160;", L"\u007f\u00a0"},
    };
    for (const EntityCase& c : cases)
    {
        wxString text(c.text);
        DecodeHtmlEntities(text);
        EXPECT_EQ(text.ToStdWstring(), c.expected) << wxString(c.text).utf8_str().data();
    }
}

TEST(GetEngineCodeName, NamesAsTheEnginePrintsThem)
{
    EXPECT_STREQ(GetEngineCodeName(0), "QVE_SUCCESS");
    EXPECT_STREQ(GetEngineCodeName(17), "QVE_CALL_STAT_SUCEEDED");
    EXPECT_STREQ(GetEngineCodeName(-995), "QVE_EER_LISTENER_NOT_FOUND");
    EXPECT_STREQ(GetEngineCodeName(-991), "QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE");
    EXPECT_STREQ(GetEngineCodeName(-2000), "QVE_ERR_NOT_SUPPORTED");
    for (int code : {19, -990, -1001, -1999, int(ENGINE_ENTRY_MISSING)})
        EXPECT_STREQ(GetEngineCodeName(code), "Unknown Code") << code;
}
} // namespace
