// Global settings, the string table and the XML key/value file form they share.
#include "app/global_settings.h"
#include "app/string_table.h"
#include "platform/xdg_paths.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/ffile.h>

namespace
{
// Writes the bytes exactly as given into the scratch folder and answers the path, replacing any
// file of that name. Binary mode and strlen mean no terminating zero is written and the UTF-8 and
// markup reach the loaders unchanged.
wxString WriteFile(const wxString& name, const char* utf8)
{
    wxString path = spScratchDir() + name;
    wxFFile file(path, "wb");
    file.Write(utf8, strlen(utf8));
    return path;
}
} // namespace

TEST(StringMapFile, KeepsOnlyWellFormedEntriesAndLaterOnesWin)
{
    // Each entry probes one rule. A repeated name keeps the later text, and the class must be
    // exactly "wxString", so the lowercase one is dropped. An empty name, another element name, an
    // entry with no text and an entry nested under a child element are all skipped. CDATA arrives
    // with its markup and entity text untouched, and the root element may have any name.
    wxString path =
        WriteFile("table.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<anyroot>\n"
                  "<object class=\"wxString\" name=\"A\">first</object>\n"
                  "<object class=\"wxString\" name=\"A\">second</object>\n"
                  "<object class=\"wxstring\" name=\"B\">wrong class case</object>\n"
                  "<object class=\"wxString\" name=\"\">empty name</object>\n"
                  "<thing class=\"wxString\" name=\"C\">not an object</thing>\n"
                  "<object class=\"wxString\" name=\"D\"><![CDATA[<b>&amp; kept</b>]]></object>\n"
                  "<object class=\"wxString\" name=\"E\"/>\n"
                  "<group><object class=\"wxString\" name=\"F\">nested</object></group>\n"
                  "<object class=\"wxString\" name=\"G\">caf\xc3\xa9 %s</object>\n"
                  "</anyroot>\n");
    spStringMap map;
    ASSERT_TRUE(LoadStringTable(path, map));
    EXPECT_EQ(map["A"], "second");
    EXPECT_EQ(map["D"], "<b>&amp; kept</b>");
    // The é bytes are decoded as UTF-8, and "%s" stays as literal text.
    EXPECT_EQ(map["G"], wxString::FromUTF8("caf\xc3\xa9 %s"));
    for (const char* absent : {"B", "C", "E", "F"})
        EXPECT_EQ(map.count(absent), 0u) << absent;
    EXPECT_EQ(map.count(""), 0u);
}

TEST(StringMapFile, FailsOnMissingEmptyOrBrokenFile)
{
    spStringMap map;
    // An empty path, a missing file and unparseable XML each make the load fail. A well-formed
    // root with no entries loads and leaves the map empty.
    EXPECT_FALSE(LoadStringTable("", map));
    EXPECT_FALSE(LoadStringTable(spScratchDir() + "absent.xml", map));
    EXPECT_FALSE(LoadStringTable(WriteFile("broken.xml", "<resource><object"), map));
    EXPECT_TRUE(LoadStringTable(WriteFile("empty.xml", "<resource/>"), map));
    EXPECT_TRUE(map.empty());
}

TEST(GlobalSettings, BuildNumberIsNormalised)
{
    // Traced through the cases: leading zeros go ("0012b" gives "12"), and digits are read from
    // the first digit up to the next non-digit ("7.1" gives "7", "build 42x" gives "42"). A result
    // of zero, no digits at all, or a value as large as "99999999999" each give "5060".
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"0012b", "12"}, {"0", "5060"}, {"000", "5060"},     {"abc", "5060"},
                 {"", "5060"},    {"7.1", "7"},  {"build 42x", "42"}, {"99999999999", "5060"}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeBuildNo(c.in), c.out) << c.in;
}

TEST(GlobalSettings, DefaultsDataFolderAndMissingKeys)
{
    spGlobalSettings* settings = spGlobalSettings::GetInstance();
    // Only VERSION_NO and KEYPAD are in the file, so the app name, vendor and user agent come from
    // built-in values. The full version joins "2.3" with 5060 as its build part.
    wxString path = WriteFile(
        "Settings.xrc", "<resource><object class=\"wxString\" name=\"VERSION_NO\">2.3</object>"
                        "<object class=\"wxString\" name=\"KEYPAD\">TRUE</object></resource>");
    ASSERT_TRUE(settings->Load(path));
    EXPECT_EQ(settings->GetAppName(), "SIP SoftPhone");
    EXPECT_EQ(settings->GetVendorName(), "SoftPhone Vendor");
    EXPECT_EQ(settings->GetUserAgent(), "Not Just Another SoftPhone");
    EXPECT_EQ(settings->GetFullVersion(), "2.3.5060");
    // "TRUE" in the file matches "true", so Is compares without regard to case, and the edition
    // profile follows the loaded KEYPAD.
    EXPECT_TRUE(settings->Is("KEYPAD", "true"));
    EXPECT_TRUE(settings->GetProfile().keypad);

    // The data folder is the app's folder in the user's data home, private to the user.
    EXPECT_EQ(settings->m_data_dir, spScratchDir() + "home/.local/share/SIP SoftPhone/");
    // The expected path puts the user's home inside the scratch folder; the data folder is created
    // with owner-only mode 0700.
    struct stat st;
    ASSERT_EQ(stat(settings->m_data_dir.utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Get on a key the file lacks answers an empty text.
    EXPECT_EQ(settings->Get("NOT_IN_FILE"), "");
    // Dropping the singleton makes the next GetInstance start from a fresh, unloaded object.
    spGlobalSettings::DestroyInstance();
}

// The edition's switches as the windows are handed them: the values they take, in any case,
// and what an edition that leaves a switch out gets.
TEST(EditionProfile, ReadsEachSwitchInAnyCase)
{
    spStringMap shipped;
    shipped["DIALER_TYPE"] = "full";
    shipped["KEYPAD"] = "true";
    shipped["TECH_DETAILS"] = "true";
    shipped["DISPLAY_LOCAL_CALL_HISTORY"] = "TRUE";
    // "TRUE" counts as true just as "true" does, and switches left out of the map stay false.
    spEditionProfile profile = spReadEditionProfile(shipped);
    EXPECT_FALSE(profile.minimal);
    EXPECT_TRUE(profile.keypad);
    EXPECT_TRUE(profile.tech_details);
    EXPECT_TRUE(profile.local_call_history);
    EXPECT_FALSE(profile.reverse_mute || profile.format_call || profile.history ||
                 profile.hide_call_buttons || profile.last_call_info ||
                 profile.account_page_by_get);
    EXPECT_TRUE(profile.TakesDialKeys());

    // Nothing set: the full dialer, technical details shown.
    profile = spReadEditionProfile(spStringMap());
    // An empty map gives the full dialer with the keypad off and technical details on, so
    // TECH_DETAILS is the one switch here that defaults to true.
    EXPECT_FALSE(profile.minimal || profile.keypad || profile.local_call_history);
    EXPECT_TRUE(profile.tech_details);

    spStringMap compact;
    compact["DIALER_TYPE"] = "MINIMAL";
    compact["KEYPAD"] = "False";
    compact["TECH_DETAILS"] = "FALSE";
    compact["FORMAT_CALL"] = "True";
    compact["HISTORY"] = "true";
    compact["HIDECALLBUTTONS"] = "TRUE";
    compact["REVERSE_MUTE"] = "TRUE";
    compact["DISPLAY_LAST_CALL_INFO"] = "true";
    // "yes" is not taken as true, so local_call_history stays false.
    compact["DISPLAY_LOCAL_CALL_HISTORY"] = "yes";
    compact["HTTP_TYPE"] = "get";
    profile = spReadEditionProfile(compact);
    EXPECT_TRUE(profile.minimal && profile.format_call && profile.history &&
                profile.hide_call_buttons && profile.reverse_mute && profile.last_call_info &&
                profile.account_page_by_get);
    EXPECT_FALSE(profile.keypad || profile.tech_details || profile.local_call_history);
    // With the minimal dialer and the keypad off, the profile takes no dial keys and uses the
    // text-box mode.
    EXPECT_FALSE(profile.TakesDialKeys());
    EXPECT_TRUE(profile.IsTextBoxMode());
}

TEST(GlobalSettings, RefusesNamesThatLeaveTheirFolder)
{
    // Each name carries a path separator, a parent reference or a control character, and Load
    // refuses every one. The singleton is destroyed each round so one refused load does not carry
    // into the next.
    for (const char* name : {"../evil", "a/b", "a\\b", "..", "bell\x07"})
    {
        std::string xml = std::string("<resource><object class=\"wxString\" name=\"APP_NAME\">") +
                          name + "</object></resource>";
        wxString path = WriteFile("Settings.xrc", xml.c_str());
        EXPECT_FALSE(spGlobalSettings::GetInstance()->Load(path)) << name;
        spGlobalSettings::DestroyInstance();
    }
}

TEST(StringTable, MissingKeyReadsEmptyAndIsNotAdded)
{
    spStringTable* table = spStringTable::GetInstance();
    ASSERT_TRUE(table->Load(WriteFile(
        "strings.xml",
        "<resource><object class=\"wxString\" name=\"ID_STR_X\">Hello</object></resource>")));
    EXPECT_EQ(table->GetString("ID_STR_X"), "Hello");
    // A missing key answers a reference to an empty text, and a second lookup of the same key
    // answers the very same object.
    const wxString& missing = table->GetString("ID_STR_MISSING");
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(&table->GetString("ID_STR_MISSING"), &missing);
    spStringTable::DestroyInstance();
}

TEST(PrivateFolders, CreatedWithParentsAndOwnerOnly)
{
    wxString dir = spScratchDir() + "a/b/c/";
    // Every missing parent is created as well, each with mode 0700, not only the last folder.
    ASSERT_TRUE(spMakePrivateDir(dir));
    for (const char* sub : {"a", "a/b", "a/b/c"})
    {
        struct stat st;
        ASSERT_EQ(stat((spScratchDir() + sub).utf8_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    // A name with a space passes; "." is refused.
    EXPECT_TRUE(spIsSafeFileNameComponent("SIP SoftPhone"));
    EXPECT_FALSE(spIsSafeFileNameComponent("."));
}
