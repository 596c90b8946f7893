// The settings dialog's rules without a window: port fields and ranges, the typing rules, the
// saved-login choice, the language list and the page sizes.
#include "screens/settings_rules.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

// Each case reads the text with spReadPortNumber and then checks the number twice, once with zero
// refused and once with zero allowed. Worked cases: leading spaces and a plus sign are skipped,
// and reading stops at the first non-digit ("50 60" gives 50). A text with no number reads as 0.
// Overlong numbers read as 999999999999999999 with their sign, so they never wrap into 1 to 65535.
TEST(SettingsRules, PortFieldsReadTheirLeadingNumberAndNeverWrapIntoRange)
{
    struct Case
    {
        const char* text;
        long long number;
        bool valid;      // zero refused
        bool zero_valid; // zero allowed
    } cases[] = {
        {"5060", 5060, true, true},
        {"0", 0, false, true},
        {"", 0, false, true},
        {"abc", 0, false, true},
        {"1", 1, true, true},
        {"65535", 65535, true, true},
        {"65536", 65536, false, false},
        {"-1", -1, false, false},
        {"+80", 80, true, true},
        {" 5060", 5060, true, true},
        {"5060abc", 5060, true, true},
        {"50 60", 50, true, true},
        {"4294967297", 4294967297LL, false, false}, // 2^32 + 1 would narrow to 1
        {"18446744073709551617", 999999999999999999LL, false, false},
        {"-18446744073709551617", -999999999999999999LL, false, false},
    };
    for (const Case& c : cases)
    {
        const long long number = spReadPortNumber(c.text);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(spIsValidPort(number, true), c.valid) << c.text;
        EXPECT_EQ(spIsValidPort(number, false), c.zero_valid) << c.text;
    }
    // 300 sevens, positive or negative, must still be refused even when zero is allowed, whatever
    // number the reader settles on.
    const wxString long_text(wxUniChar('7'), 300);
    EXPECT_FALSE(spIsValidPort(spReadPortNumber(long_text), false));
    EXPECT_FALSE(spIsValidPort(spReadPortNumber("-" + long_text), false));
}

// spPortTextIsWhole accepts an optionally signed number with whitespace around it. Any comma,
// letter, inner space or decimal point after the digits fails it. Text with no number at all, even
// "abc", counts as whole, and the range check decides.
TEST(SettingsRules, APortFieldHoldsItsNumberAndNothingAfterIt)
{
    const struct
    {
        const char* text;
        bool whole;
    } cases[] = {
        {"5060", true},   {" +5060 \t", true}, {"-1", true},     {"", true},
        {"abc", true}, // no number: it reads as 0 and the range decides
        {"5,060", false}, {"5060x", false},    {"50 60", false}, {"5060.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spPortTextIsWhole(c.text), c.whole) << c.text;
}

// A result of -1 means that end is left as it is. Worked: start 5000 over end 4000 raises the
// control end to 5000 and the voice end to 5001. Start 4001 with end 4001 keeps the control end
// but raises the voice end to 4003. A start of 0 or below changes neither end.
TEST(SettingsRules, TypingAStartRaisesItsEnd)
{
    struct Case
    {
        long long start, end, control_end, voice_end; // -1: the end stays
    } cases[] = {
        {5000, 4000, 5000, 5001}, {4001, 4001, -1, 4003}, {4002, 5000, -1, -1},
        {4000, 4000, -1, 4001},   {0, 0, -1, -1},         {-5, -10, -1, -1},
        {4001, 4003, -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(spControlEndAfterStart(c.start, c.end), c.control_end) << c.start << "-" << c.end;
        EXPECT_EQ(spVoiceEndAfterStart(c.start, c.end), c.voice_end) << c.start << "-" << c.end;
    }
}

// Only the first problem found is reported. A reversed control range wins even when the voice
// range is also bad. Next comes a voice start below 1024 (1000 and 1023 fail, 1024 passes), then
// an odd voice start, then a voice end not above its start. A one-port control range such as
// 5060-5060 is accepted.
TEST(SettingsRules, ManualPortRangesAreCheckedInOrder)
{
    struct Case
    {
        spUdpPorts ports;
        spPortRangeProblem problem;
    } cases[] = {
        {{5000, 4999, 4000, 4001}, PORT_RANGE_CONTROL},
        {{5000, 4999, 1001, 1000}, PORT_RANGE_CONTROL},
        {{5060, 5070, 1000, 1001}, PORT_RANGE_VOICE_START},
        {{5060, 5070, 1023, 1001}, PORT_RANGE_VOICE_START},
        {{5060, 5070, 4001, 4010}, PORT_RANGE_VOICE_ODD},
        {{5060, 5070, 4000, 4000}, PORT_RANGE_VOICE},
        {{5060, 5070, 4000, 3000}, PORT_RANGE_VOICE},
        {{5060, 5060, 4000, 4001}, PORT_RANGE_OK},
        {{1, 65535, 1024, 65535}, PORT_RANGE_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spCheckPortRanges(c.ports), c.problem)
            << c.ports.control_start << "-" << c.ports.control_end << " " << c.ports.voice_start
            << "-" << c.ports.voice_end;
}

// The old SIP range is 5000-5100, and each new voice range (9000-9001) differs from the old one
// without asking for a restart by itself. A restart is asked for when the question came earlier in
// the run or the ports were automatic. It is also asked for when the new SIP range no longer holds
// the old one: 4000-6000 needs none, while 5001-5100 or 5000-5099 do.
TEST(SettingsRules, PortChangesAskToRestartUnlessTheSipRangeStaysInside)
{
    const spUdpPorts old_ports{5000, 5100, 8000, 8100};
    struct Case
    {
        bool asked_before, was_automatic;
        int start, end;
        bool restart;
    } cases[] = {
        {false, false, 5000, 5100, false}, {false, false, 4000, 6000, false},
        {false, false, 5001, 5100, true},  {false, false, 5000, 5099, true},
        {true, false, 5000, 5100, true},   {false, true, 5000, 5100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spPortChangeNeedsRestart(c.asked_before, c.was_automatic, old_ports,
                                           {c.start, c.end, 9000, 9001}),
                  c.restart)
            << c.start << "-" << c.end;
}

// On a shared computer nothing is kept, whatever is ticked. Otherwise "both" keeps the name and
// password, "name only" keeps just the name, and neither keeps nothing.
TEST(SettingsRules, SavedLoginFollowsTheChoicesOnAnUnsharedComputerOnly)
{
    struct Case
    {
        bool shared, both, name_only;
        bool keep_name, keep_password;
    } cases[] = {
        {false, true, false, true, true},    {false, false, true, true, false},
        {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        spSaveLogin save = spSaveLoginChoice(c.shared, c.both, c.name_only);
        EXPECT_EQ(save.username, c.keep_name) << c.shared << c.both << c.name_only;
        EXPECT_EQ(save.password, c.keep_password) << c.shared << c.both << c.name_only;
    }
}

// Only subfolders are listed, sorted, so ".hidden" and the README file are left out. A missing
// path, or a path naming a file, gives an empty list.
TEST(SettingsRules, LanguageFoldersAreListedSortedAndIndexedSafely)
{
    const wxString dir = spScratchDir() + "locale/";
    for (const char* name : {"fr_CA", "es", "en", "de", ".hidden"})
        ASSERT_TRUE(wxFileName::Mkdir(dir + name, 0700, wxPATH_MKDIR_FULL));
    wxFFile(dir + "README", "w").Write("not a language");
    const std::vector<wxString> expected = {"de", "en", "es", "fr_CA"};
    EXPECT_EQ(spLanguageFolders(dir), expected);
    EXPECT_TRUE(spLanguageFolders(dir + "missing").empty());
    EXPECT_TRUE(spLanguageFolders(dir + "README").empty());

    // An index past either end, or any index into an empty list, gives an empty code instead of
    // reading out of bounds.
    EXPECT_EQ(spLanguageCodeAt(expected, 1), "en");
    EXPECT_EQ(spLanguageCodeAt(expected, 4), "");
    EXPECT_EQ(spLanguageCodeAt(expected, -1), "");
    EXPECT_EQ(spLanguageCodeAt({}, 0), "");

    // Only the exact names "English" and "Spanish" are replaced by their translations. Any other
    // name, including a different case of those two, passes through unchanged.
    EXPECT_EQ(spLanguageDisplayName("English", "Inglés", "Español"), "Inglés");
    EXPECT_EQ(spLanguageDisplayName("Spanish", "Inglés", "Español"), "Español");
    EXPECT_EQ(spLanguageDisplayName("French (Canadian)", "Inglés", "Español"), "French (Canadian)");
    EXPECT_EQ(spLanguageDisplayName("english", "Inglés", "Español"), "english");
}

TEST(SettingsRules, PagesAndTheirRoom)
{
    // A saved page outside 0 to count-1 falls back to page 0, and with no pages the result is 0.
    EXPECT_EQ(spFirstSettingsPage(7, 4), 0);
    EXPECT_EQ(spFirstSettingsPage(4, 4), 0);
    EXPECT_EQ(spFirstSettingsPage(-1, 4), 0);
    EXPECT_EQ(spFirstSettingsPage(2, 4), 2);
    EXPECT_EQ(spFirstSettingsPage(0, 0), 0);

    // Worked: with the flag off, the pages' size passes through. With it on, a 200x150 second size
    // gives 350x300 whatever the pages, and 500x299 gives 500x300.
    const wxSize pages(420, 380);
    EXPECT_EQ(spSettingsPanelSize(pages, wxSize(200, 150), false), pages);
    EXPECT_EQ(spSettingsPanelSize(pages, wxSize(200, 150), true), wxSize(350, 300));
    EXPECT_EQ(spSettingsPanelSize(wxSize(10, 10), wxSize(200, 150), true), wxSize(350, 300));
    EXPECT_EQ(spSettingsPanelSize(pages, wxSize(400, 320), true), wxSize(420, 380));
    EXPECT_EQ(spSettingsPanelSize(wxSize(300, 200), wxSize(400, 320), true), wxSize(400, 320));
    EXPECT_EQ(spSettingsPanelSize(pages, wxSize(500, 299), true), wxSize(500, 300));
}
