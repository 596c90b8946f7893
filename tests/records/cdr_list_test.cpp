// The record list and its file: loading, saving, the file's form, damaged and hostile files.
#include "app/checked_format.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "records/cdr_list_file.h"
#include "records/cdr_list_path.h"
#include "tests/records/records_fixture.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>

namespace
{
using Strings = std::vector<std::string>;

// Records of 14 June 2024 (kept under the fixture's clock and 30 days to keep).
std::string Kept(const std::string& location, const std::string& number = "1")
{
    return spCdrXml(number, "14 Jun 03:04 PM", "2024", location);
}

// A file of count records, or of as many as make it larger than min_bytes.
std::string Many(size_t count, size_t min_bytes = 0)
{
    std::string cdrs;
    for (size_t i = 1; i <= count || cdrs.size() <= min_bytes; ++i)
        cdrs += Kept("r" + std::to_string(i));
    return spListXml(cdrs);
}

const std::string EMPTY_FILE = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<list>\n"
                               "  <CDR_list>\n"
                               "  </CDR_list>\n"
                               "</list>\n";

int Mode(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

class CDRList : public spRecordsFixture
{
protected:
    // The copy a damaged file is kept as, under the fixture's clock.
    wxString Aside(const wxString& account = "1000") const
    {
        return PathOf(account) + ".damaged-20240620-120000";
    }
    // Takes every name the account's damaged file could be kept under.
    void TakeEveryAsideName(const wxString& account = "1000")
    {
        spWriteBytes(Aside(account), "");
        for (int n = 2; n <= 100; ++n)
            spWriteBytes(Aside(account) + wxString::Format("-%d", n), "");
    }
    void LogOut() { spSignalHub::GetInstance()->m_logged_out.emit(); }
    // A fresh list, as a new run has.
    void Restart()
    {
        spCDRListHandler::DestroyInstance();
        m_list = spCDRListHandler::GetInstance();
        m_list->Init(nullptr);
    }
};

// The locations of the records a file holds, in file order.
Strings LocationsIn(const wxString& path)
{
    Strings locations;
    for (const auto& record : spReadCDRFile(path, [](const spCDR&) { return true; }).records)
        locations.push_back(std::string(record->m_location.utf8_str()));
    return locations;
}

// A file system of its own at dir, in a private mount namespace where the test may make one;
// false with the reason when it cannot.
bool MountSmallDisk(const wxString& dir, std::string* reason)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        *reason = std::string("no private mount namespace here: ") + std::strerror(errno);
    else if (mount("tmpfs", dir.utf8_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        *reason = std::string("no tmpfs may be mounted here: ") + std::strerror(errno);
    else
        return true;
    return false;
}
} // namespace

TEST_F(CDRList, FileLoadsWhatCanBeTrustedAndKeepsWhatItCannotTake)
{
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    for (int i = 0; i < 10000; ++i)
        deep += "</a>";
    const std::string truncated = spListXml(Kept("A") + Kept("B"));
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe";
    struct Case
    {
        const char* name;
        std::string file;
        Strings locations;
        bool kept_aside; // the file is moved aside rather than left for the next save
    } cases[] = {
        {"numbers 7, 9, 12 become 1, 2, 3",
         spListXml(Kept("A", "7") + Kept("B", "9") + Kept("C", "12")),
         {"A", "B", "C"},
         false},
        {"unknown elements skipped",
         "<list><other/><CDR_list><note value=\"x\"/><CDR><location value=\"A\"/>"
         "<extra value=\"x\"/><time value=\"14 Jun 03:04 PM\"/><year value=\"2024\"/></CDR>"
         "</CDR_list><cdr_list>" +
             Kept("lower case") + "</cdr_list></list>",
         {"A"},
         false},
        {"missing field is empty",
         spListXml("<CDR><time value=\"14 Jun 03:04 PM\"/><year value=\"2024\"/></CDR>"),
         {""},
         false},
        {"repeated field: the later counts",
         spListXml("<CDR><location value=\"first\"/><time value=\"14 Jun 03:04 PM\"/><year "
                   "value=\"2024\"/><location value=\"second\"/></CDR>"),
         {"second"},
         false},
        {"no value attribute is empty",
         spListXml("<CDR><location/><time value=\"14 Jun 03:04 PM\"/><year value=\"2024\"/></CDR>"),
         {""},
         false},
        {"expired and impossible dates dropped",
         spListXml(spCdrXml("1", "20 May 03:04 PM", "2024", "expired") + Kept("A") +
                   spCdrXml("3", "31 Feb 03:04 PM", "2024", "31 Feb")),
         {"A"},
         false},
        {"two lists number on",
         "<list><CDR_list>" + Kept("A") + "</CDR_list><CDR_list>" + Kept("B") +
             "</CDR_list></list>",
         {"A", "B"},
         false},
        {"another root name",
         "<records><CDR_list>" + Kept("A") + "</CDR_list></records>",
         {"A"},
         false},
        {"UTF-8 text", spListXml(Kept("Z\xc3\xbcrich")), {"Z\xc3\xbcrich"}, false},
        {"nested 10,000 deep",
         spListXml(Kept("A") +
                   "<CDR><time value=\"14 Jun 03:04 PM\"/><year value=\"2024\"/>"
                   "<location value=\"deep\">" +
                   deep + "</location></CDR>" + Kept("B")),
         {"A", "deep", "B"},
         false},
        {"truncated", truncated.substr(0, truncated.find("B\"/>")), {"A"}, true},
        {"binary garbage", std::string(png, sizeof png - 1), {}, true},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE list [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><list><CDR_list>" +
             Kept("&b;") + "</CDR_list></list>",
         {},
         true},
        {"over-long field",
         spListXml(Kept(std::string(CDR_FIELD_MAX_BYTES + 1, 'x')) + Kept("B")),
         {"B"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        spWriteBytes(PathOf(), c.file);
        spLogInAs("1000");
        EXPECT_EQ(Locations(), c.locations);
        EXPECT_EQ(spReadBytes(c.kept_aside ? Aside() : PathOf()), c.file) << "the file stays";
        EXPECT_EQ(wxFileName::FileExists(PathOf()), !c.kept_aside);
        LogOut();
        spLogInAs("1000");
        EXPECT_EQ(Locations(), c.locations) << "what was read is what is saved";
        LogOut();
        wxRemoveFile(Aside());
    }
}

TEST_F(CDRList, LimitsBoundWhatIsRead)
{
    // Too large: not even read.
    std::string huge = Many(0, 50 * 1024 * 1024);
    spWriteBytes(PathOf(), huge);
    spLogInAs("1000");
    EXPECT_EQ(m_list->GetCount(), 0u);
    EXPECT_TRUE(spReadBytes(Aside()) == huge);
    LogOut();
    EXPECT_EQ(spReadBytes(PathOf()), EMPTY_FILE);
    wxRemoveFile(Aside());

    // More records than the list holds: the newest stay, the file is kept whole.
    std::string many = Many(CDR_LIST_MAX_RECORDS + 1);
    spWriteBytes(PathOf(), many);
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), CDR_LIST_MAX_RECORDS);
    EXPECT_EQ(m_list->GetItem(1)->m_location, "r2");
    EXPECT_EQ(m_list->GetItem(CDR_LIST_MAX_RECORDS)->m_number,
              wxString::Format("%zu", CDR_LIST_MAX_RECORDS));
    EXPECT_TRUE(spReadBytes(Aside()) == many);
}

// A full list saves as a full list: the newest records that the reading bounds take, so that
// the file loads again as it was saved, whole, and nothing is moved aside.
TEST_F(CDRList, FullListLoadsAsItWasSaved)
{
    // At the count: one record more drops the oldest.
    spWriteBytes(PathOf(), Many(CDR_LIST_MAX_RECORDS));
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), CDR_LIST_MAX_RECORDS);
    m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", "newest", "", "", "");
    LogOut();
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), CDR_LIST_MAX_RECORDS);
    EXPECT_EQ(m_list->GetItem(1)->m_location, "r2");
    EXPECT_EQ(m_list->GetItem(CDR_LIST_MAX_RECORDS)->m_location, "newest");
    EXPECT_FALSE(wxFileName::Exists(Aside())) << "the file was read as it stands";
    LogOut();

    // At the size: records with long fields that fill the file's bound as it is saved; the
    // oldest give way to the newest.
    const std::string long_text(300, 'x');
    std::string cdrs;
    size_t count = 0;
    for (; cdrs.size() < CDR_FILE_MAX_BYTES - 4 * 1024; ++count)
        cdrs += Kept("r" + std::to_string(count + 1) + long_text);
    spWriteBytes(PathOf(), spListXml(cdrs));
    spLogInAs("1000");
    ASSERT_EQ(m_list->GetCount(), count);
    const wxString newest(std::string(1000, 'n'));
    m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", newest, "", "", "");
    LogOut();
    const size_t size = spReadBytes(PathOf()).size();
    EXPECT_LE(size, static_cast<size_t>(CDR_FILE_MAX_BYTES));
    EXPECT_GT(size, static_cast<size_t>(CDR_FILE_MAX_BYTES) - 4 * 1024) << "the bound is filled";
    spLogInAs("1000");
    EXPECT_FALSE(wxFileName::Exists(Aside())) << "the file was read as it stands";
    const unsigned kept = m_list->GetCount();
    ASSERT_GT(kept, 1u);
    EXPECT_LT(kept, count);
    EXPECT_EQ(m_list->GetItem(kept)->m_location, newest);
    EXPECT_EQ(m_list->GetItem(kept - 1)->m_location,
              wxString("r" + std::to_string(count) + long_text));
}

TEST_F(CDRList, OverlongFieldsAreCutSoThatTheFileReadsBack)
{
    // A far end may name a destination of any length; the saved file must still read whole.
    const std::string ascii(2000, 'a');
    std::string accented;
    for (int i = 0; i < 700; ++i)
        accented += "\xC3\xA9";              // 1400 bytes of two-byte characters
    const std::string controls(600, '\x01'); // each saved as U+FFFD, three bytes
    spLogInAs("1000");
    for (const std::string& text : {ascii, accented, controls})
        m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", wxString::FromUTF8(text.c_str()), "", "",
                       "");
    LogOut();
    spLogInAs("1000");
    EXPECT_FALSE(wxFileName::Exists(Aside())) << "the file was read as it stands";
    ASSERT_EQ(m_list->GetCount(), 3u);
    for (unsigned i = 1; i <= 3; ++i)
    {
        const size_t bytes = m_list->GetItem(i)->m_location.utf8_str().length();
        EXPECT_LE(bytes, CDR_FIELD_MAX_BYTES) << "record " << i;
        EXPECT_GT(bytes, CDR_FIELD_MAX_BYTES - 4) << "record " << i << " keeps what fits";
    }
    EXPECT_EQ(m_list->GetItem(1)->m_location, wxString(std::string(CDR_FIELD_MAX_BYTES, 'a')));
}

// The account's folder on a small file system of its own that fills up, in a private mount
// namespace where the test may make one: records that cannot be saved are told once and stay in
// memory until a save succeeds.
TEST_F(CDRList, RecordsThatCannotBeSavedAreToldOnceAndKeptForTheNextSave)
{
    ASSERT_TRUE(spStringTable::GetInstance()->Load(spSourceDir() + "resource/strings.xml"));
    const wxString dir = m_data_dir + "1000";
    ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));
    std::string no_mount;
    if (!MountSmallDisk(dir, &no_mount))
        GTEST_SKIP() << no_mount;
    spLogInAs("1000");
    ASSERT_EQ(spReadBytes(PathOf()), EMPTY_FILE);
    const wxString filler = dir + "/filler";
    spWriteBytes(filler, std::string(64 * 1024, 'f')); // as much as fits
    m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", "while the disk is full", "", "", "");

    spMessageBoxRecorder boxes;
    LogOut();
    EXPECT_TRUE(spPumpUntil([&] { return !boxes.m_boxes.empty(); }));
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message, spGetString("ID_STR_CALL_RECORDS_NOT_SAVED"));
    EXPECT_FALSE(boxes.m_boxes[0].message.empty());
    EXPECT_EQ(spReadBytes(PathOf()), EMPTY_FILE) << "the file stays whole";

    // Still full: the list comes back from memory, and a second failure is not told again.
    spLogInAs("1000");
    EXPECT_EQ(Locations(), Strings{"while the disk is full"});
    m_list->AddCDR("Thu, 20 Jun 2024 11:30:00 GMT", "second", "", "", "");
    LogOut();
    EXPECT_TRUE(spPumpQueued(wxAppConsole::GetInstance()));
    EXPECT_EQ(boxes.m_boxes.size(), 1u);

    // Room again: another account's log-in saves them, and they load as saved.
    ASSERT_TRUE(wxRemoveFile(filler));
    spLogInAs("2000");
    LogOut();
    spLogInAs("1000");
    EXPECT_EQ(Locations(), (Strings{"while the disk is full", "second"}));
    LogOut();
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
    umount2(dir.utf8_str(), MNT_DETACH);
    spStringTable::DestroyInstance();
}

TEST_F(CDRList, FirstLoginMakesAPrivateFolderAndAnEmptyFile)
{
    spLogInAs("sip1000");
    EXPECT_EQ(Mode(m_data_dir + "sip1000"), 0700);
    EXPECT_EQ(Mode(PathOf("sip1000")), 0600);
    EXPECT_EQ(spReadBytes(PathOf("sip1000")), EMPTY_FILE);
}

TEST_F(CDRList, RecordsSurviveLogOutQuitAndAnotherAccount)
{
    spLogInAs("1000");
    m_list->AddCDR("Fri, 14 Jun 2024 15:04:05 GMT", wxString::FromUTF8("Z\xc3\xbcrich <&> \"CH\""),
                   "41441234567", "0.12", "00:01:05");
    m_list->AddCDR("Thu, 20 Jun 2024 08:00:00 GMT", "tab\there\nline\x01", "1", "0", "1");
    LogOut();
    EXPECT_EQ(m_list->GetCount(), 0u);
    EXPECT_EQ(spReadBytes(PathOf()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<list>\n"
              "  <CDR_list>\n"
              "    <CDR>\n"
              "      <number value=\"1\"/>\n"
              "      <time value=\"14 Jun 03:04 PM\"/>\n"
              "      <year value=\"2024\"/>\n"
              "      <location value=\"Z\xc3\xbcrich &lt;&amp;&gt; &quot;CH&quot;\"/>\n"
              "      <tel_number value=\"41441234567\"/>\n"
              "      <amount value=\"0.12\"/>\n"
              "      <duration value=\"00:01:05\"/>\n"
              "    </CDR>\n"
              "    <CDR>\n"
              "      <number value=\"2\"/>\n"
              "      <time value=\"20 Jun 08:00 AM\"/>\n"
              "      <year value=\"2024\"/>\n"
              "      <location value=\"tab&#9;here&#10;line\xef\xbf\xbd\"/>\n"
              "      <tel_number value=\"1\"/>\n"
              "      <amount value=\"0\"/>\n"
              "      <duration value=\"1\"/>\n"
              "    </CDR>\n"
              "  </CDR_list>\n"
              "</list>\n");

    // Another account has a file of its own; a record added offline is never saved.
    m_list->AddCDR("Fri, 14 Jun 2024 15:04:05 GMT", "offline", "", "", "");
    spLogInAs("2000");
    EXPECT_EQ(Locations(), Strings{});
    LogOut();

    spLogInAs("1000");
    EXPECT_EQ(Locations(), (Strings{"Z\xc3\xbcrich <&> \"CH\"", "tab\there\nline\xef\xbf\xbd"}));
    m_list->AddCDR("Thu, 20 Jun 2024 09:00:00 GMT", "third", "", "", "");
    EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(false));
    EXPECT_EQ(m_list->GetCount(), 3u) << "quitting keeps the list as it is";
    spLogInAs("1000");
    EXPECT_EQ(Locations().back(), "third");
}

// The far end's detail of a call may come after the engine's own (its answer to the BYE came
// late): it takes the place of that call's record, in the list and, after the quit's save, in
// the file at once. Records read back belong to no call of the run.
TEST_F(CDRList, LaterDetailOfACallCompletesItsRecord)
{
    spLogInAs("1000");
    m_list->AddCallCDR(3, "Thu, 20 Jun 2024 11:00:00 GMT", "UK", "4420", "USD 0.00", "00:00");
    m_list->AddCallCDR(4, "Thu, 20 Jun 2024 11:01:00 GMT", "US", "1555", "USD 0.01", "00:07");
    m_list->AddCallCDR(3, "Thu, 20 Jun 2024 10:59:30 GMT", "United Kingdom", "4420", "USD 0.10",
                       "00:01");
    EXPECT_EQ(Locations(), (Strings{"United Kingdom", "US"}));
    const spCDR* completed = m_list->GetItem(1);
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->m_time, "20 Jun 10:59 AM");
    EXPECT_EQ(completed->m_amount, "USD 0.10");
    EXPECT_EQ(completed->m_duration, "00:01");

    EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(false));
    m_list->AddCallCDR(4, "Thu, 20 Jun 2024 11:01:00 GMT", "United States", "1555", "USD 0.02",
                       "00:07");
    const std::string saved = spReadBytes(PathOf());
    EXPECT_NE(saved.find("<amount value=\"USD 0.02\"/>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("USD 0.01"), std::string::npos) << saved;

    spLogInAs("1000");
    m_list->AddCallCDR(3, "Thu, 20 Jun 2024 11:30:00 GMT", "again", "", "", "");
    EXPECT_EQ(Locations(), (Strings{"United Kingdom", "United States", "again"}));
}

TEST_F(CDRList, DaysToKeepDropsAtLoadAndLeavesOutAtSave)
{
    spLogInAs("1000");
    m_list->AddCDR("Mon, 10 Jun 2024 10:00:00 GMT", "ten days", "", "", "");
    m_list->AddCDR("Sat, 01 Jun 2024 10:00:00 GMT", "nineteen days", "", "", "");
    spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, 15);
    EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(false));
    EXPECT_EQ(m_list->GetCount(), 2u) << "left out of the file, still shown until the next load";
    spLogInAs("1000");
    EXPECT_EQ(Locations(), Strings{"ten days"});

    // A negative number keeps nothing, but the file loses nothing before the next save.
    std::string file = spReadBytes(PathOf());
    spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, -1);
    spLogInAs("1000");
    EXPECT_EQ(m_list->GetCount(), 0u);
    EXPECT_EQ(spReadBytes(PathOf()), file);
    m_list->AddCDR("Thu, 20 Jun 2024 11:59:00 GMT", "new", "", "", "");
    LogOut();
    spTheSettingsTable.WriteInt(SETTING_DAYS_TO_KEEP, 30);
    spLogInAs("1000");
    EXPECT_EQ(m_list->GetCount(), 0u);
}

TEST_F(CDRList, AccountsAndPatternsThatWouldLeaveTheirFolderGetNoFile)
{
    struct Case
    {
        const char* pattern;
        const char* account;
        const char* path; // relative to the data folder; null: refused
    } cases[] = {
        {"%s%s/cdr_list.xml", "sip1000", "sip1000/cdr_list.xml"},
        {"%s%s/cdr_list.xml", "..", nullptr},
        {"%s%s/cdr_list.xml", "...", nullptr},
        {"%s%s/cdr_list.xml", "../x", nullptr},
        {"%s%s/cdr_list.xml", "a\\b", nullptr},
        {"%s%s/cdr_list.xml", "c:", nullptr},
        {"%s%s/cdr_list.xml", "a\tb", nullptr},
        {"%s%s/cdr_list.xml", "", nullptr},
        {"%s%s/cdr_list.xml", ".x", ".x/cdr_list.xml"},
        {"%scdr/%s.xml", "7", "cdr/7.xml"},
        {"%s/cdr_list.xml", "7", nullptr},
        {"%s%s/%s.xml", "7", nullptr},
        {"%s%s/%d.xml", "7", nullptr},
        {"%s%s/%n", "7", nullptr},
        {"%s%s/100%", "7", nullptr},
        {"%s%s/100%%", "7", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.account);
        wxString path = spCDRListPath(c.pattern, "/data/", wxString::FromUTF8(c.account));
        EXPECT_EQ(path, c.path ? "/data/" + wxString(c.path) : wxString());
    }

    // Going online with such a name touches no file and saves nothing.
    spLogInAs("..");
    m_list->AddCDR("Fri, 14 Jun 2024 15:04:05 GMT", "x", "", "", "");
    LogOut();
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(m_data_dir, &files), 0u);
    EXPECT_FALSE(wxFileName::Exists(m_data_dir + "../cdr_list.xml"));
}

// A damaged file that cannot be moved aside (every name it could be kept under is taken) is
// never replaced: the session's records are told as not saved and stay in memory, and the next
// save that can move the file aside saves them.
TEST_F(CDRList, DamagedFileThatCannotBeMovedAsideIsNeverReplaced)
{
    ASSERT_TRUE(spStringTable::GetInstance()->Load(spSourceDir() + "resource/strings.xml"));
    const std::string whole = spListXml(Kept("A") + Kept("B"));
    const std::string damaged = whole.substr(0, whole.size() - 40); // cut inside the second
    spWriteBytes(PathOf(), damaged);
    TakeEveryAsideName();
    spLogInAs("1000");
    EXPECT_EQ(Locations(), Strings{"A"}) << "what the file holds before its damage";
    m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", "new", "", "", "");

    spMessageBoxRecorder boxes;
    LogOut();
    EXPECT_TRUE(spPumpUntil([&] { return !boxes.m_boxes.empty(); }));
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].message,
              spFormat(spGetString("ID_STR_CALL_RECORDS_DAMAGED_FILE_KEPT"), PathOf()));
    EXPECT_EQ(spReadBytes(PathOf()), damaged);

    // The next log-in finds them in memory; the quit cannot put them in the file either, and
    // saves them beside it.
    spLogInAs("1000");
    EXPECT_EQ(Locations(), (Strings{"A", "new"}));
    EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(true));
    EXPECT_TRUE(spPumpQueued(wxAppConsole::GetInstance()));
    const wxString beside = PathOf() + ".saved-20240620-120000";
    ASSERT_EQ(boxes.m_boxes.size(), 2u);
    EXPECT_EQ(boxes.m_boxes[1].message,
              spFormat(spGetString("ID_STR_CALL_RECORDS_SAVED_BESIDE"), beside));
    EXPECT_EQ(spReadBytes(PathOf()), damaged);
    EXPECT_EQ(LocationsIn(beside), (Strings{"A", "new"}));

    // A name to keep it under again: the next save moves it there and saves the records.
    ASSERT_TRUE(wxRemoveFile(Aside() + "-7"));
    LogOut();
    EXPECT_EQ(spReadBytes(Aside() + "-7"), damaged);
    spLogInAs("1000");
    EXPECT_EQ(Locations(), (Strings{"A", "new"}));
    spStringTable::DestroyInstance();
}

// Memory holds what one account could not save: when the log-out of the next account cannot
// save either, the records of the first go beside their own file.
TEST_F(CDRList, UnsavedRecordsOfTheAccountBeforeGoBesideTheirFile)
{
    ASSERT_TRUE(spStringTable::GetInstance()->Load(spSourceDir() + "resource/strings.xml"));
    const std::string damaged = spListXml(Kept("A") + Kept("B")).substr(0, 300);
    for (const char* account : {"1000", "2000"})
    {
        spWriteBytes(PathOf(account), damaged);
        TakeEveryAsideName(account);
    }
    spMessageBoxRecorder boxes;
    spLogInAs("1000");
    m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", "first account", "", "", "");
    LogOut();
    spLogInAs("2000");
    m_list->AddCDR("Thu, 20 Jun 2024 11:10:00 GMT", "second account", "", "", "");
    LogOut();
    EXPECT_TRUE(spPumpUntil([&] { return boxes.m_boxes.size() >= 2; }));
    const wxString beside = PathOf("1000") + ".saved-20240620-120000";
    ASSERT_EQ(boxes.m_boxes.size(), 2u) << "the first: not saved";
    EXPECT_EQ(boxes.m_boxes[1].message,
              spFormat(spGetString("ID_STR_CALL_RECORDS_SAVED_BESIDE"), beside));
    EXPECT_EQ(LocationsIn(beside), (Strings{"A", "first account"}));
    EXPECT_EQ(spReadBytes(PathOf("1000")), damaged);

    spLogInAs("2000");
    EXPECT_EQ(Locations(), (Strings{"A", "second account"})) << "still in memory";
    spStringTable::DestroyInstance();
}

// The end of the run with records their file cannot take, on a small file system of the
// account's own: the damaged file is never replaced. The records are saved under a free name
// beside it, the same at every later save; where nothing in the folder can be written, or the
// disk is full, the box says so and how many records are lost. Before the end, a log-out's box
// gives the reason too.
TEST_F(CDRList, RecordsTheEndCannotPutInTheirFileAreSavedBesideItOrCounted)
{
    ASSERT_TRUE(spStringTable::GetInstance()->Load(spSourceDir() + "resource/strings.xml"));
    enum Block
    {
        NAMES_TAKEN, // every name the damaged file could be kept under
        READ_ONLY,   // the whole folder
        FULL,        // names taken and the disk full
    };
    const struct
    {
        const char* name;
        Block block;
    } cases[] = {{"names taken", NAMES_TAKEN}, {"read-only folder", READ_ONLY}, {"full", FULL}};
    const std::string damaged = spListXml(Kept("A") + Kept("B")).substr(0, 300);
    int account_number = 3000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString account = wxString::Format("%d", ++account_number);
        const wxString dir = m_data_dir + account, path = PathOf(account);
        ASSERT_TRUE(wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL));
        std::string no_mount;
        if (!MountSmallDisk(dir, &no_mount))
            GTEST_SKIP() << no_mount;
        spWriteBytes(path, damaged);
        if (c.block != READ_ONLY)
            TakeEveryAsideName(account);
        if (c.block == FULL)
            spWriteBytes(dir + "/filler", std::string(64 * 1024, 'f')); // as much as fits
        if (c.block == READ_ONLY)
        {
            ASSERT_EQ(mount(nullptr, dir.utf8_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
        Restart();
        spLogInAs(account);
        ASSERT_EQ(Locations(), Strings{"A"});
        m_list->AddCDR("Thu, 20 Jun 2024 11:00:00 GMT", "new 1", "", "", "");
        m_list->AddCDR("Thu, 20 Jun 2024 11:10:00 GMT", "new 2", "", "", "");

        spMessageBoxRecorder boxes;
        LogOut();
        spLogInAs(account);
        EXPECT_TRUE(spSignalHub::GetInstance()->m_quit.emit(true));
        EXPECT_TRUE(spPumpUntil([&] { return boxes.m_boxes.size() >= 2; }));
        ASSERT_EQ(boxes.m_boxes.size(), 2u);
        EXPECT_EQ(boxes.m_boxes[0].message,
                  c.block == READ_ONLY
                      ? spFormat(spGetString("ID_STR_CALL_RECORDS_FOLDER_NOT_WRITABLE"), dir)
                      : spFormat(spGetString("ID_STR_CALL_RECORDS_DAMAGED_FILE_KEPT"), path));
        const wxString beside = path + ".saved-20240620-120000";
        switch (c.block)
        {
        case NAMES_TAKEN:
            EXPECT_EQ(boxes.m_boxes[1].message,
                      spFormat(spGetString("ID_STR_CALL_RECORDS_SAVED_BESIDE"), beside));
            EXPECT_EQ(LocationsIn(beside), (Strings{"A", "new 1", "new 2"}));
            // The call the quit ended: its record joins them there.
            m_list->AddCDR("Thu, 20 Jun 2024 11:20:00 GMT", "new 3", "", "", "");
            EXPECT_EQ(LocationsIn(beside), (Strings{"A", "new 1", "new 2", "new 3"}));
            EXPECT_FALSE(wxFileName::Exists(beside + "-2"));
            break;
        case READ_ONLY:
            EXPECT_EQ(
                boxes.m_boxes[1].message,
                spFormat(spGetString("ID_STR_CALL_RECORDS_LOST_FOLDER_NOT_WRITABLE"), dir, 2));
            break;
        case FULL:
            EXPECT_EQ(boxes.m_boxes[1].message,
                      spFormat(spGetString("ID_STR_CALL_RECORDS_LOST_DISK_FULL"), 2));
            EXPECT_FALSE(wxFileName::Exists(beside));
            break;
        }
        EXPECT_EQ(spReadBytes(path), damaged) << "the damaged file is never replaced";
        umount2(dir.utf8_str(), MNT_DETACH);
    }
    spStringTable::DestroyInstance();
}
