// The settings store: table checks, defaults and fallbacks, the private file, threads and
// hand-damaged files.
#include "app/settings_table.h"
#include "platform/settings_file.h"
#include "platform/xdg_paths.h"
#include "tests/support/test_support.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/fileconf.h>

// Failures show texts as texts, not as lists of characters.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

namespace
{
// These names place the user file at the config home, then VENDOR, then APP with ".conf", as the
// private-file test checks.
const char APP[] = "TestPhone";
const char VENDOR[] = "TestVendor";

// A missing file reads as an empty string, because nothing is copied from an unopened stream. This
// lets the tests compare bytes before and after reads even when no file exists.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.utf8_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file with the bytes; binary mode keeps them unchanged.
void WriteFile(const wxString& path, const std::string& bytes)
{
    std::ofstream(path.utf8_str(), std::ios::binary) << bytes;
}

bool Exists(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0;
}

// Answers the permission bits, including the set-id and sticky bits, or -1 when the path is
// missing, so a mode check also fails on an absent file.
int Mode(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Any setting read through the operation of its type, as text ("1"/"0" for a boolean).
wxString ReadAsText(int id, bool fallback_only = false)
{
    int number = 0;
    bool flag = false;
    wxString text;
    // The row's type picks the matching read, so any setting can be compared as text. The Default
    // variants skip the plain values and read only the fallbacks.
    switch (SETTING_DEFS[id].type)
    {
    case SETTING_TYPE_INT:
        if (fallback_only)
            spTheSettingsTable.ReadDefaultInt(id, &number);
        else
            spTheSettingsTable.ReadInt(id, &number);
        return wxString::Format("%d", number);
    case SETTING_TYPE_BOOL:
        if (fallback_only)
            spTheSettingsTable.ReadDefaultBool(id, &flag);
        else
            spTheSettingsTable.ReadBool(id, &flag);
        return flag ? "1" : "0";
    default:
        if (fallback_only)
            spTheSettingsTable.ReadDefaultString(id, &text);
        else
            spTheSettingsTable.ReadString(id, &text, false);
        return text;
    }
}

// The store open over a private user file and a machine-wide file in the scratch folder.
class SettingsStore : public testing::Test
{
protected:
    static wxString UserFile() { return spUserSettingsFile(APP, VENDOR); }
    // The machine-wide file sits in the scratch folder so the tests can write it, unlike the one
    // opened without a path.
    static wxString MachineFile() { return spScratchDir() + "machine.conf"; }

    // Each test starts with neither file on disk, so every value reads its table default.
    void SetUp() override { Reopen("", ""); }
    void TearDown() override { Close(); }

    // The store must be open before Init binds the table; Init refuses otherwise, as the Init test
    // checks.
    static bool Open()
    {
        return OpenSettingsConfig(APP, VENDOR, MachineFile()) &&
               spTheSettingsTable.Init(SETTING_DEFS);
    }
    // Unbinds the table, then closes the store. Both calls are also made when nothing is open, as
    // in SetUp's first Reopen.
    static void Close()
    {
        spTheSettingsTable.Uninit();
        CloseSettingsConfig();
    }
    // Closes the store, lays down both files (empty text: no file) and opens it again.
    static void Reopen(const std::string& user, const std::string& machine)
    {
        Close();
        // Both files are removed first so that an empty argument leaves no file at all, whatever
        // an earlier test wrote.
        std::remove(UserFile().utf8_str());
        std::remove(MachineFile().utf8_str());
        // The user file lives in the vendor folder, so that folder must exist, owner-only, before
        // the file can be written.
        ASSERT_TRUE(spMakePrivateDir(spUserConfigHome() + VENDOR));
        if (!user.empty())
            WriteFile(UserFile(), user);
        if (!machine.empty())
            WriteFile(MachineFile(), machine);
        ASSERT_TRUE(Open());
    }
    // Closes and opens again over the files as they are on disk.
    static void ReopenAsIs()
    {
        // Nothing is removed or written, so the reads that follow show what the store saved to
        // disk.
        Close();
        ASSERT_TRUE(Open());
    }
};
} // namespace

TEST(SettingDefs, EveryIdSitsAtItsPositionWithItsOwnKey)
{
    // Row i must carry id i, a key starting with '/', and a key no other row uses. The row at
    // SETTING_COUNT ends the table with id -1.
    std::set<std::string> keys;
    for (int i = 0; i < SETTING_COUNT; ++i)
    {
        const spSettingDef& row = SETTING_DEFS[i];
        EXPECT_EQ(i, row.id);
        ASSERT_TRUE(row.key && row.key[0] == '/') << i;
        EXPECT_TRUE(keys.insert(row.key).second) << "key used twice: " << row.key;
    }
    EXPECT_EQ(-1, SETTING_DEFS[SETTING_COUNT].id);

    struct Case
    {
        int id;
        const char* key;
        int type;
    } cases[] = {
        {SETTING_FIRST_RUN, "/Settings/FirstRun", SETTING_TYPE_BOOL},
        {SETTING_RECENT_NUMBER_1, "/Settings/RecentNumber1", SETTING_TYPE_STRING},
        {SETTING_RECENT_NUMBER_1 + 199, "/Settings/RecentNumber200", SETTING_TYPE_STRING},
        {SETTING_MAIN_X, "/Settings/MainX", SETTING_TYPE_INT},
        {SETTING_MAIN_WINDOW_HANDLE, "/MainWindowHandle", SETTING_TYPE_INT},
        {SETTING_DELAY_VOICE_ENABLED, "/Settings/DelayVoiceEnabled", SETTING_TYPE_INT},
    };
    // The recent numbers run without gaps, so RECENT_NUMBER_1 + 199 is RecentNumber200.
    // MainWindowHandle sits at the root rather than in a group.
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.key, SETTING_DEFS[c.id].key);
        EXPECT_EQ(c.type, SETTING_DEFS[c.id].type) << c.key;
    }
}

TEST(SettingsTableInit, ChecksEveryRowAndLeavesABadTableUnbound)
{
    // Rows are {id, key, type, number default, text default}. Types 0 and 4 are refused, and ids
    // must cover 0 to n-1 once each. Keys must be non-empty, and a type 3 row needs a text default
    // of at most 255 characters: 255 passes, 256 fails.
    const std::string longest(255, 'x'), too_long(256, 'x');
    struct Case
    {
        const char* what;
        std::vector<spSettingDef> rows; // without the end row
        bool accepted;
    } cases[] = {
        {"no rows", {}, true},
        {"in order", {{0, "/A", 1, 5, nullptr}, {1, "/B", 3, 0, "b"}}, true},
        {"text default of 255", {{0, "/A", 3, 0, longest.c_str()}}, true},
        {"duplicate id", {{0, "/A", 1, 5, nullptr}, {0, "/B", 1, 0, nullptr}}, false},
        {"id past the end", {{0, "/A", 1, 5, nullptr}, {2, "/B", 1, 0, nullptr}}, false},
        {"negative id", {{-2, "/A", 1, 5, nullptr}}, false},
        {"empty key", {{0, "", 1, 5, nullptr}}, false},
        {"no key", {{0, nullptr, 1, 5, nullptr}}, false},
        {"type 0", {{0, "/A", 0, 5, nullptr}}, false},
        {"type 4", {{0, "/A", 4, 5, nullptr}}, false},
        {"no text default", {{0, "/A", 3, 0, nullptr}}, false},
        {"text default of 256", {{0, "/A", 3, 0, too_long.c_str()}}, false},
    };
    spSettingDef good[] = {{0, "/Good", SETTING_TYPE_INT, 42, nullptr},
                           {-1, nullptr, 0, 0, nullptr}};

    // Before OpenSettingsConfig there is no store, so even a good table is refused.
    EXPECT_FALSE(spTheSettingsTable.Init(good)) << "a table before the store is open";
    ASSERT_TRUE(OpenSettingsConfig(APP, VENDOR, spScratchDir() + "machine.conf"));
    for (Case& c : cases)
    {
        // Each case gets its end row here, so the literal lists stay short.
        c.rows.push_back({-1, nullptr, 0, 0, nullptr});
        EXPECT_EQ(c.accepted, spTheSettingsTable.Init(c.rows.data())) << c.what;
        int value = -1;
        spTheSettingsTable.ReadInt(0, &value);
        // A refused table leaves the store unbound, so ReadInt answers 0. An accepted table reads
        // row 0's default: 5 for the type 1 row in "in order", and 0 when row 0 has type 3, since
        // an integer read of another type answers 0.
        EXPECT_EQ(c.accepted && c.rows[0].type == 1 ? 5 : 0, value) << c.what;
        if (c.accepted)
        {
            // A bound store refuses a second table until Uninit.
            EXPECT_FALSE(spTheSettingsTable.Init(good)) << "bound twice after " << c.what;
        }
        spTheSettingsTable.Uninit();
    }
    CloseSettingsConfig();
}

TEST(SettingsTableInit, PutsATableInIdOrderInPlace)
{
    // The rows are given as ids 2, 0, 1. Init reorders the caller's own array into id order, so
    // "/A" ends first and "/C" last, and reads then go by id.
    spSettingDef rows[] = {
        {2, "/C", SETTING_TYPE_INT, 3, nullptr},
        {0, "/A", SETTING_TYPE_STRING, 0, "a"},
        {1, "/B", SETTING_TYPE_BOOL, 1, nullptr},
        {-1, nullptr, 0, 0, nullptr},
    };
    ASSERT_TRUE(OpenSettingsConfig(APP, VENDOR, spScratchDir() + "machine.conf"));
    ASSERT_TRUE(spTheSettingsTable.Init(rows));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, rows[i].id);
    EXPECT_STREQ("/A", rows[0].key);
    EXPECT_STREQ("/C", rows[2].key);
    wxString text;
    bool flag = false;
    int number = 0;
    spTheSettingsTable.ReadString(0, &text, false);
    spTheSettingsTable.ReadBool(1, &flag);
    spTheSettingsTable.ReadInt(2, &number);
    EXPECT_EQ("a", text);
    EXPECT_TRUE(flag);
    EXPECT_EQ(3, number);
    spTheSettingsTable.Uninit();
    CloseSettingsConfig();
}

TEST_F(SettingsStore, ValuesAbsentEverywhereReadTheTableDefaultAndWriteNothing)
{
    // With nothing in either file, each read answers the table default and the user file is never
    // created, as the last check shows.
    EXPECT_EQ("en", ReadAsText(SETTING_LANGUAGE));
    EXPECT_EQ("5060", ReadAsText(SETTING_SIP_PROXY_PORT));
    EXPECT_EQ("26368", ReadAsText(SETTING_ENGINE_LOG_LEVEL));
    EXPECT_EQ("-1", ReadAsText(SETTING_MAIN_X));
    EXPECT_EQ("1", ReadAsText(SETTING_AUTO_LOGIN));
    EXPECT_EQ("0", ReadAsText(SETTING_ENABLE_TRACE));
    EXPECT_EQ("G729 G723 iLBC PCMU", ReadAsText(SETTING_CODEC_PREFERENCES));
    EXPECT_EQ("", ReadAsText(SETTING_RECENT_NUMBER_1 + 199));
    EXPECT_FALSE(Exists(UserFile()));
}

TEST_F(SettingsStore, ReadsTheUsersValueThenMachineWideThenInstalledDefaults)
{
    // Traced through the cases, a plain read looks in the user's group, then the machine-wide
    // group, then the user's ".default" group, then the machine-wide ".default" group, then the
    // table. A default read uses only the last three. In the fourth case, the user's ".default" de
    // loses to the machine's plain it, but the default read still gets de.
    struct Case
    {
        const char* user;
        const char* machine;
        int id;
        const char* value;         // ReadInt/ReadBool/ReadString
        const char* default_value; // ReadDefault...
    } cases[] = {
        {"", "", SETTING_LANGUAGE, "en", "en"},
        {"", "[.default/Settings]\nLanguage=fr\n", SETTING_LANGUAGE, "fr", "fr"},
        {"[.default/Settings]\nLanguage=de\n", "[.default/Settings]\nLanguage=fr\n",
         SETTING_LANGUAGE, "de", "de"},
        {"[.default/Settings]\nLanguage=de\n", "[Settings]\nLanguage=it\n", SETTING_LANGUAGE, "it",
         "de"},
        {"[Settings]\nLanguage=es\n[.default/Settings]\nLanguage=de\n", "[Settings]\nLanguage=it\n",
         SETTING_LANGUAGE, "es", "de"},
        {"[.default/Network]\nSipProxyPort=5080\n", "", SETTING_SIP_PROXY_PORT, "5080", "5080"},
        {"[Network]\nSipProxyPort=6000\n", "[.default/Network]\nSipProxyPort=5080\n",
         SETTING_SIP_PROXY_PORT, "6000", "5080"},
        {"[.default]\nEnableTrace=1\n", "", SETTING_ENABLE_TRACE, "1", "1"},
        {"EnableTrace=0\n", "[.default]\nEnableTrace=1\n", SETTING_ENABLE_TRACE, "0", "1"},
    };
    for (const Case& c : cases)
    {
        Reopen(c.user, c.machine);
        // ReadFile answers "" when there is no user file, so the comparison also catches a read
        // that would create one.
        const std::string before = ReadFile(UserFile());
        EXPECT_EQ(c.value, ReadAsText(c.id)) << c.user << "|" << c.machine;
        EXPECT_EQ(c.default_value, ReadAsText(c.id, true)) << c.user << "|" << c.machine;
        EXPECT_EQ(before, ReadFile(UserFile())) << "a read wrote to the file";
        // The user file exists only in the cases that wrote one.
        EXPECT_EQ(*c.user != 0, Exists(UserFile()));
    }
}

TEST_F(SettingsStore, TrimsTheUsersValueOnlyWhenAsked)
{
    Reopen("", "[.default/Settings]\nLanguage=\" fr \"\n");
    wxString text;
    // Trimming applies only to the user's own value, so the machine-wide " fr " keeps its spaces
    // even when trimming is asked for.
    spTheSettingsTable.ReadString(SETTING_LANGUAGE, &text, true);
    EXPECT_EQ(" fr ", text) << "a fallback value is never trimmed";

    // Writing with trim off stores the spaces, tab, CR and LF as given. The next read with trim on
    // strips them from both ends.
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, " \tde\r\n ", false);
    spTheSettingsTable.ReadString(SETTING_LANGUAGE, &text, false);
    EXPECT_EQ(" \tde\r\n ", text);
    spTheSettingsTable.ReadString(SETTING_LANGUAGE, &text, true);
    EXPECT_EQ("de", text);

    // Writing with trim on stores the trimmed text, so even an untrimmed read gets "proxy.test".
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "  proxy.test  ", true);
    spTheSettingsTable.ReadString(SETTING_SIP_PROXY, &text, false);
    EXPECT_EQ("proxy.test", text);
}

TEST_F(SettingsStore, WrongIdOrTypeReadsEmptyAndWritesNothing)
{
    Reopen("EnableTrace=1\n[Network]\nSipProxyPort=6000\n", "");
    const std::string before = ReadFile(UserFile());
    // -1 and SETTING_COUNT lie outside the table. ENABLE_TRACE is a boolean row and SIP_PROXY_PORT
    // an integer row, so each refuses the other's operations and both refuse the text ones.
    const int ids[] = {-1, SETTING_COUNT, SETTING_ENABLE_TRACE, SETTING_SIP_PROXY_PORT};
    for (int id : ids)
    {
        // The outputs start with other values, so the test sees that a refused read still
        // overwrites them with 0, false or "".
        int number = -7;
        bool flag = true;
        wxString text = "x";
        // Integer calls on the port row would succeed, so they are skipped there; likewise the
        // boolean calls on the trace row below.
        if (id != SETTING_SIP_PROXY_PORT)
        {
            spTheSettingsTable.ReadInt(id, &number);
            EXPECT_EQ(0, number) << id;
            spTheSettingsTable.ReadDefaultInt(id, &number);
            EXPECT_EQ(0, number) << id;
            spTheSettingsTable.WriteInt(id, 1);
        }
        if (id != SETTING_ENABLE_TRACE)
        {
            spTheSettingsTable.ReadBool(id, &flag);
            EXPECT_FALSE(flag) << id;
            spTheSettingsTable.ReadDefaultBool(id, &flag);
            EXPECT_FALSE(flag) << id;
            spTheSettingsTable.WriteBool(id, true);
        }
        spTheSettingsTable.ReadString(id, &text, true);
        EXPECT_EQ("", text) << id;
        text = "x";
        spTheSettingsTable.ReadDefaultString(id, &text);
        EXPECT_EQ("", text) << id;
        spTheSettingsTable.WriteString(id, "written", false);
    }
    // None of the refused writes changed a byte of the file.
    EXPECT_EQ(before, ReadFile(UserFile()));

    // Unbound, the store reads empty values and writes nothing.
    spTheSettingsTable.Uninit();
    // Unbound, even a row with a table default reads 0 (not 5060 for the port), and the language
    // reads empty.
    EXPECT_EQ("0", ReadAsText(SETTING_SIP_PROXY_PORT));
    EXPECT_EQ("", ReadAsText(SETTING_LANGUAGE));
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, 1);
    EXPECT_EQ(before, ReadFile(UserFile()));
}

TEST_F(SettingsStore, PrivateFileHoldsEveryWriteAtOnce)
{
    Close();
    // The user file's path is the config home, the vendor folder, and the app name with ".conf".
    const wxString file = spUserConfigHome() + VENDOR + "/" + APP + ".conf";
    ASSERT_EQ(file, UserFile());
    ASSERT_TRUE(OpenSettingsConfig(APP, VENDOR)); // the machine-wide file in /etc
    ASSERT_TRUE(spTheSettingsTable.Init(SETTING_DEFS));
    // Opening made the vendor folder owner-only.
    EXPECT_EQ(0700, Mode(spUserConfigHome() + VENDOR));

    // The first write creates the file with mode 0600 and stores the boolean as 0 under its key's
    // group, [Login].
    spTheSettingsTable.WriteBool(SETTING_AUTO_LOGIN, false);
    EXPECT_EQ(0600, Mode(file));
    EXPECT_NE(std::string::npos, ReadFile(file).find("[Login]\nAutoLogin=0\n")) << ReadFile(file);

    // Texts that a file format could bend, each under its own recent number.
    const std::vector<wxString> texts = {
        "",
        "  padded  ",
        "two\nlines",
        "back\\slash\\",
        "$HOME and ${USER} and %PATH%",
        wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                           "e \xe2\x82\xac"),
        "\"quoted\"",
        "; not a comment",
        "[not a group]",
        "=x=y",
        wxString(1000, 'n'),
    };
    // Recent numbers 1 to 11 take one text each, well inside the 200 rows.
    for (size_t i = 0; i < texts.size(); ++i)
        spTheSettingsTable.WriteString(SETTING_RECENT_NUMBER_1 + int(i), texts[i], false);
    // The integer extremes must come back exactly after a reopen.
    spTheSettingsTable.WriteInt(SETTING_MAIN_X, INT_MIN);
    spTheSettingsTable.WriteInt(SETTING_MAIN_Y, INT_MAX);
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, "proxy.test", false);

    // Another reader of the file sees the last write while the store is still open.
    {
        // A separate reader of the same file, with no global file, finds the value while the store
        // is still open. This shows each write reaches the disk at once.
        wxFileConfig other(wxString(), wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ("proxy.test", other.Read("/Network/SipProxy", wxString()));
    }

    // Closing and opening again makes the reads below come from the file rather than from memory.
    spTheSettingsTable.Uninit();
    CloseSettingsConfig();
    ASSERT_TRUE(OpenSettingsConfig(APP, VENDOR));
    ASSERT_TRUE(spTheSettingsTable.Init(SETTING_DEFS));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], ReadAsText(SETTING_RECENT_NUMBER_1 + int(i))) << i;
    EXPECT_EQ(wxString::Format("%d", INT_MIN), ReadAsText(SETTING_MAIN_X));
    EXPECT_EQ(wxString::Format("%d", INT_MAX), ReadAsText(SETTING_MAIN_Y));
    EXPECT_EQ("0", ReadAsText(SETTING_AUTO_LOGIN));
    // Rewriting the file kept its mode 0600.
    EXPECT_EQ(0600, Mode(file));
}

TEST_F(SettingsStore, OpenFailsWhenTheUsersFileCannotBeUsed)
{
    Close();
    const wxString home = spUserConfigHome();
    // A folder is made where the user file should be.
    ASSERT_TRUE(spMakePrivateDir(home + "BlockedVendor/BlockedApp.conf"));
    WriteFile(home + "FileVendor", "a file where a folder belongs");
    struct Case
    {
        const char* app;
        const char* vendor;
    } cases[] = {
        {"BlockedApp", "BlockedVendor"}, // the file's name is taken by a folder
        {"AnyApp", "FileVendor"},        // the folder's name is taken by a file
        {"AnyApp", ".."},                // not a folder name
        {"", "AnyVendor"},
    };
    // A failed open leaves no store, so Init fails too; CloseSettingsConfig is still called after
    // each case.
    for (const Case& c : cases)
    {
        EXPECT_FALSE(OpenSettingsConfig(c.app, c.vendor)) << c.app << " " << c.vendor;
        EXPECT_FALSE(spTheSettingsTable.Init(SETTING_DEFS));
        CloseSettingsConfig();
    }
}

TEST_F(SettingsStore, FileLeftReadableByOthersOrLinkedElsewhereBecomesPrivate)
{
    Close();
    const wxString dir = spUserConfigHome() + VENDOR;
    const wxString elsewhere = spScratchDir() + "elsewhere.conf";
    struct Case
    {
        const char* what;
        bool link;
    } cases[] = {{"a file of mode 0644 in a folder of 0755", false},
                 {"a symbolic link to a file elsewhere", true}};
    for (const Case& c : cases)
    {
        std::remove(UserFile().utf8_str());
        // The vendor folder is set back to 0755 each round, so the checks below see Open make it
        // 0700 again.
        ASSERT_EQ(0, chmod(dir.utf8_str(), 0755));
        WriteFile(elsewhere, "[Login]\nLoginUsername=kept\n");
        if (c.link)
            ASSERT_EQ(0, symlink(elsewhere.utf8_str(), UserFile().utf8_str()));
        else
        {
            WriteFile(UserFile(), "[Login]\nLoginUsername=kept\n");
            ASSERT_EQ(0, chmod(UserFile().utf8_str(), 0644));
        }
        // Open accepts both the readable file and the link, and still reads the old value through
        // either.
        ASSERT_TRUE(Open()) << c.what;
        EXPECT_EQ("kept", ReadAsText(SETTING_LOGIN_USERNAME)) << c.what;
        spTheSettingsTable.WriteString(SETTING_LOGIN_PASSWORD, "5EC12E7", false);
        struct stat st;
        // lstat does not follow links, so S_ISREG shows the link itself was replaced by a regular
        // file.
        ASSERT_EQ(0, lstat(UserFile().utf8_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(0600, Mode(UserFile())) << c.what;
        EXPECT_EQ(0700, Mode(dir)) << c.what;
        EXPECT_NE(std::string::npos, ReadFile(UserFile()).find("5EC12E7")) << c.what;
        // The link's target keeps its bytes: the new value went into the replacement file, not
        // through the link.
        EXPECT_EQ("[Login]\nLoginUsername=kept\n", ReadFile(elsewhere)) << c.what;
        Close();
    }
    // Leaves the store open over the last file, for TearDown to close.
    ASSERT_TRUE(Open());
}

// The folder of the user's settings on a small file system of its own that fills up: in a
// private mount namespace, where this test may make one.
TEST_F(SettingsStore, FullDiskKeepsTheFileWholeAndIsReportedOnce)
{
    Close();
    const wxString dir = spUserConfigHome() + VENDOR;
    // Making "/" private keeps mounts made here from reaching the rest of the system; the test is
    // skipped where either step is not allowed.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
    // A 64 KiB tmpfs with mode 0700 over the vendor folder hides the earlier user file, so the
    // store starts from an empty folder.
    if (mount("tmpfs", dir.utf8_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here: " << std::strerror(errno);
    int reports = 0;
    // The handler counts how often the store reports a failed write.
    spSetSettingsWriteFailureHandler([&] { ++reports; });
    ASSERT_TRUE(Open());
    // With room left, this write succeeds and the saved bytes hold "before".
    spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME, "before", false);
    const std::string saved = ReadFile(UserFile());
    ASSERT_NE(std::string::npos, saved.find("before"));

    // Fill what is left.
    {
        std::ofstream filler((dir + "/filler").utf8_str(), std::ios::binary);
        const std::string block(4096, 'f');
        // Up to 64 blocks of 4096 bytes make 256 KiB, more than the 64 KiB mount holds. The loop
        // stops at the first failed write, and each flush makes that failure show.
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i)
            filler.flush();
    }
    // Both writes fail for lack of room, yet the handler runs only once, not once per write.
    spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, true);
    spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME, "during", false);
    EXPECT_EQ(1, reports);
    EXPECT_EQ(saved, ReadFile(UserFile())) << "the file stays whole";
    EXPECT_EQ("during", ReadAsText(SETTING_LOGIN_USERNAME)); // kept for this run

    // Room again: the next write saves every change.
    std::remove((dir + "/filler").utf8_str());
    // This write has room: it saves all three changes together and reports nothing more.
    spTheSettingsTable.WriteInt(SETTING_MAIN_X, 3);
    EXPECT_EQ(1, reports);
    ReopenAsIs();
    EXPECT_EQ("during", ReadAsText(SETTING_LOGIN_USERNAME));
    EXPECT_EQ("1", ReadAsText(SETTING_SAVE_USERNAME));
    EXPECT_EQ("3", ReadAsText(SETTING_MAIN_X));
    // Only the user file should remain once the filler is gone.
    wxArrayString left;
    wxDir::GetAllFiles(dir, &left);
    EXPECT_EQ(1u, left.size()) << "no temporary file stays behind";
    // Resets the handler so later tests are not counted.
    spSetSettingsWriteFailureHandler(nullptr);
    Close();
    // Detaching the mount uncovers the vendor folder underneath.
    umount2(dir.utf8_str(), MNT_DETACH);
    // Leaves the store open over no files, as SetUp would.
    Reopen("", "");
}

TEST_F(SettingsStore, HandDamagedFileReadsDefaultsAndStaysWritable)
{
    const std::string long_text(300, 'L');
    // The file holds lines with no equals sign or no name, a group line without its closing
    // bracket, and a value whose bytes are not UTF-8. The store still opens, and a value that is
    // not a whole decimal number within 32 bits falls back.
    Reopen("junk without an equals sign\n"
           "=no name\n"
           "ComputerShared=4294967296\n"
           "[Settings\n"
           "MaxPhoneNoChars=1\n"
           "[Settings]\n"
           "MaxUsernameChars=abc\n"
           "MaxPasswordChars=99999999999\n"
           "MaxAccountNoLen=-2147483648\n"
           "DaysToKeep=12abc\n"
           "LastVisitedSettingsPage= 7 \n"
           "ShowCallLength=yes\n"
           "SaveCallHistory=2\n"
           "Language=" +
               long_text +
               "\n"
               "Binary=\x01\x02\xff\x80\n"
               "[Network]\n"
               "SipProxyPort=0x13c4\n"
               "SipProxy2Port=2147483648\n"
               "[.default/Settings]\n"
               "DaysToKeep=45\n",
           "");
    // " 7 " reads as 7, so spaces around a number are allowed. "12abc" is refused whole, and the
    // user's ".default" 45 is used rather than 12. -2147483648, the smallest 32-bit value, is
    // kept.
    struct Case
    {
        int id;
        wxString value;
    } cases[] = {
        {SETTING_COMPUTER_SHARED, "0"},     // beyond 32 bits
        {SETTING_MAX_PHONE_NO_CHARS, "25"}, // under a broken group line
        {SETTING_MAX_USERNAME_CHARS, "9"},  // not a number
        {SETTING_MAX_PASSWORD_CHARS, "4"},  // beyond 32 bits
        {SETTING_MAX_ACCOUNT_NO_LEN, "-2147483648"},
        {SETTING_DAYS_TO_KEEP, "45"}, // unreadable: the installed default
        {SETTING_LAST_VISITED_SETTINGS_PAGE, "7"},
        {SETTING_SHOW_CALL_LENGTH, "0"},   // not a number
        {SETTING_SAVE_CALL_HISTORY, "1"},  // any number but 0 is true
        {SETTING_LANGUAGE, long_text},     // a stored text is read whole
        {SETTING_SIP_PROXY_PORT, "5060"},  // decimal only
        {SETTING_SIP_PROXY2_PORT, "5060"}, // beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ReadAsText(c.id)) << SETTING_DEFS[c.id].key;

    // A write to another key rewrites the file. After reopening, every damaged value still reads
    // the same and the new value is kept.
    spTheSettingsTable.WriteInt(SETTING_MAIN_X, 12);
    ReopenAsIs();
    EXPECT_EQ("12", ReadAsText(SETTING_MAIN_X));
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ReadAsText(c.id)) << SETTING_DEFS[c.id].key;
}

TEST_F(SettingsStore, TwoThreadsReadAndWriteAtOnce)
{
    // Each thread writes one key 2000 times and, after each write, reads both keys four times.
    const int rounds = 2000;
    // Both threads add to the count, so it is atomic.
    std::atomic<int> bad_reads{0};
    auto numbers = [&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, i);
            for (int read = 0; read < 4; ++read)
            {
                // The port thread must see its own last write, while the proxy is either unset or
                // one of the other thread's "host" texts.
                int port = -1;
                spTheSettingsTable.ReadInt(SETTING_SIP_PROXY_PORT, &port);
                wxString proxy;
                spTheSettingsTable.ReadString(SETTING_SIP_PROXY, &proxy, false);
                if (port != i || !(proxy.empty() || proxy.StartsWith("host")))
                    ++bad_reads;
            }
        }
    };
    auto texts = [&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            const wxString host = wxString::Format("host%d", i);
            spTheSettingsTable.WriteString(SETTING_SIP_PROXY, host, false);
            for (int read = 0; read < 4; ++read)
            {
                wxString proxy;
                spTheSettingsTable.ReadString(SETTING_SIP_PROXY, &proxy, false);
                int port = -1;
                spTheSettingsTable.ReadInt(SETTING_SIP_PROXY_PORT, &port);
                // The text thread must see its own host, while the port is either its 5060 default
                // or a number the other thread wrote, 0 to 1999.
                if (proxy != host || !(port == 5060 || (port >= 0 && port < rounds)))
                    ++bad_reads;
            }
        }
    };
    std::thread first(numbers), second(texts);
    first.join();
    second.join();
    EXPECT_EQ(0, bad_reads.load());

    // Each thread's last write, 1999 and "host1999", must be on disk after reopening.
    ReopenAsIs();
    EXPECT_EQ(wxString::Format("%d", rounds - 1), ReadAsText(SETTING_SIP_PROXY_PORT));
    EXPECT_EQ(wxString::Format("host%d", rounds - 1), ReadAsText(SETTING_SIP_PROXY));
}
