// The call records of a run that a signal ends, with the program's own voice engine and the
// local demo calling service on 127.0.0.1: Ctrl-C (SIGINT) after a call keeps its record, and
// the desktop's end (SIGTERM) during a call ends the call and records it with the detail the
// service's answer to the program's BYE carries (the service bills the call then).
#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/engine_contract.h"
#include "records/cdr_list_handler.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/sip_peer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sched.h>
#include <sys/mount.h>
#include <thread>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_APP_NO_MAIN(GUI);

namespace
{
const int WAIT_MS = 20000;

class QuitRecords : public spAppFixture
{
protected:
    void SetUp() override
    {
        spAppFixture::SetUp();
        SetKey("ENGINE_DLL_NAME", std::string((m_runtime + "/libvoiceengine.so").utf8_str()));
        // The demo service as tools/run.sh starts it, a process of the test's own.
        setenv("DEMO_PASSWORD", "4321", 1);
        const std::string log = spScratch() + "demo-service.log";
        ASSERT_TRUE(m_service.Start(
            {"python3", spSourceTree() + "tools/demo-service/demo_service.py", "--port",
             std::to_string(spFreeUdpPorts(1)), "--free-port", "--user", "1000"},
            log, spScratch()));
        std::smatch found;
        std::string account;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::regex_search(account = spReadFile(log), found,
                                  std::regex("port=(\\d+) user=(\\S+)")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(found.empty()) << "the demo service did not start: " << account;
        m_user = found[2];
        UserSettings("EnableTrace=1\n[Network]\nSipProxy=127.0.0.1\nSipProxyPort=" +
                     found[1].str() + "\nEnableBackupSipProxy=0\n");
    }

    void TearDown() override
    {
        spAppFixture::TearDown();
        m_service.Stop();
    }

    // Before the log-in: a private mount namespace of this thread, where the test may make one,
    // and the account's folder on a file system of its own there.
    bool MountAccountFolder(wxString* dir, std::string* reason)
    {
        *dir = spGlobalSettings::GetInstance()->m_data_dir + m_user;
        if (!wxFileName::Mkdir(*dir, 0700, wxPATH_MKDIR_FULL))
            *reason = "no account folder";
        else if (unshare(CLONE_NEWNS) != 0 ||
                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            *reason = std::string("no private mount namespace here: ") + std::strerror(errno);
        else if (mount("tmpfs", dir->utf8_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
            *reason = std::string("no tmpfs may be mounted here: ") + std::strerror(errno);
        else
            return true;
        return false;
    }

    // Starts the program; logs in with the demo account through the login dialog and calls a
    // number in the United States, which the service answers; false when it does not connect.
    bool StartAndCall() { return Start() && LogInAndCall(); }

    bool LogInAndCall()
    {
        if (!spAppFixture::LogInAndCall(m_user, "4321", "15550100", WAIT_MS))
            return false;
        m_records = spGlobalSettings::GetInstance()->m_data_dir + m_user + "/cdr_list.xml";
        return true;
    }

    // The trace log of this run, as the program wrote it.
    std::string TraceLog() const
    {
        std::smatch key;
        EXPECT_TRUE(
            std::regex_search(m_settings, key, std::regex("name=\"LOG_CIPHER_KEY\">([^<]+)<")));
        return key.empty() ? std::string() : spPlainTraceLog(m_trace_log, key[1]);
    }

    // The signal, as the terminal or the desktop sends it (none: the menu's Exit); the program
    // ends by itself.
    void EndBy(int signal)
    {
        if (signal)
            raise(signal);
        else
        {
            wxCommandEvent exit(wxEVT_MENU, XRCID("ID_MENUITEM_EXIT"));
            m_app->GetTopWindow()->GetEventHandler()->ProcessEvent(exit);
        }
        EXPECT_TRUE(RunUntilItEnds(WAIT_MS)) << "the program still runs";
        EXPECT_EQ(m_app->IsSessionEndAnswered(), signal != 0);
        EXPECT_EQ(m_app->OnExit(), 0);
    }

    // The record of the call in the file, as the service billed it: a minute begun in the
    // United States, 0.01.
    void ExpectTheBilledRecord()
    {
        const std::string saved = spReadFileText(m_records);
        EXPECT_NE(saved.find("<location value=\"United States\"/>"), std::string::npos) << saved;
        EXPECT_NE(saved.find("<amount value=\"USD 0.01\"/>"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("<CDR>"), saved.rfind("<CDR>")) << "one record: " << saved;
    }

    spPeerProcess m_service;
    std::string m_user;
    wxString m_records;
    wxString m_trace_log;
};
} // namespace

TEST_F(QuitRecords, InterruptAfterACallKeepsItsRecord)
{
    ASSERT_TRUE(StartAndCall());
    spSignalHub::GetInstance()->m_dial_shortcut.emit(); // the dial key ends the call
    ASSERT_TRUE(
        spPumpUntil([] { return spCDRListHandler::GetInstance()->GetCount() == 1; }, WAIT_MS));
    EndBy(SIGINT);
    ExpectTheBilledRecord();
}

TEST_F(QuitRecords, TerminationDuringACallRecordsItFromTheAnswerToItsBye)
{
    ASSERT_TRUE(StartAndCall());
    EndBy(SIGTERM);
    EXPECT_TRUE(SawCallStatus(QVE_CALL_STAT_ENDED)) << "the call ended before the program";
    ExpectTheBilledRecord();
}

// A damaged record file that cannot be moved aside, at each end of the run: the desktop
// session's end (SIGHUP) and SIGTERM during a call, whose record comes after the quit has
// saved, and the menu's Exit after a call. The damaged file is never replaced: the records are
// saved under a free name beside it; where the folder cannot be written, the box says so and
// how many records are lost, or, when no box can be shown, the standard error and the trace log.
struct EndCase
{
    const char* name;
    int signal; // 0: the menu's Exit
    bool read_only;
};

class DamagedRecordsAtTheEnd : public QuitRecords, public testing::WithParamInterface<EndCase>
{
};

TEST_P(DamagedRecordsAtTheEnd, LoseNothingUntold)
{
    const EndCase& c = GetParam();
    ASSERT_TRUE(Start());
    m_trace_log = spTheTraceLogger.GetFileName();
    ASSERT_FALSE(m_trace_log.empty());
    wxString dir;
    std::string no_mount;
    if (!MountAccountFolder(&dir, &no_mount))
        GTEST_SKIP() << no_mount;
    const wxString path = dir + "/cdr_list.xml";
    const std::string damaged =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list><CDR_list>\n<CDR><number value=\"1\"/>"
        "<time value=\"01 Jan 09:00 AM\"/><year value=\"2099\"/><location value=\"Earlier\"/>"
        "</CDR>\n<CDR><number value=";
    spWriteFileText(path, damaged);
    // Held in place by a mount of itself, the file cannot be renamed, though the folder can
    // be written.
    const int held = c.read_only
                         ? mount(nullptr, dir.utf8_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr)
                         : mount(path.utf8_str(), path.utf8_str(), nullptr, MS_BIND, nullptr);
    ASSERT_EQ(held, 0) << std::strerror(errno);

    ASSERT_TRUE(LogInAndCall());
    spCDRListHandler* list = spCDRListHandler::GetInstance();
    ASSERT_EQ(list->GetCount(), 1u) << "the record before the damage";
    if (!c.signal)
    {
        spSignalHub::GetInstance()->m_dial_shortcut.emit(); // the dial key ends the call
        ASSERT_TRUE(spPumpUntil([list] { return list->GetCount() == 2; }, WAIT_MS));
    }
    // The texts, before the end takes the string table away.
    const wxString lost_text = spGetString("ID_STR_CALL_RECORDS_LOST_FOLDER_NOT_WRITABLE");
    const wxString beside_text = spGetString("ID_STR_CALL_RECORDS_SAVED_BESIDE");
    testing::internal::CaptureStderr();
    EndBy(c.signal);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string log = TraceLog();

    EXPECT_EQ(spReadFileText(path), damaged) << "the damaged file is never replaced";
    wxArrayString beside;
    wxDir::GetAllFiles(dir, &beside, "cdr_list.xml.saved-*");
    wxString told;
    if (c.read_only)
    {
        EXPECT_TRUE(beside.empty());
        told = spFormat(lost_text, dir, 1);
        EXPECT_NE(log.find("1 records of \"" + path.ToStdString() + "\" could not be kept"),
                  std::string::npos)
            << log;
    }
    else
    {
        ASSERT_EQ(beside.size(), 1u);
        const std::string saved = spReadFileText(beside[0]);
        for (const char* field :
             {"<location value=\"Earlier\"/>", "<location value=\"United States\"/>",
              "<amount value=\"USD 0.01\"/>"})
            EXPECT_NE(saved.find(field), std::string::npos) << field << saved;
        told = spFormat(beside_text, beside[0]);
    }
    ASSERT_FALSE(told.empty());
    std::vector<wxString> boxes;
    for (const auto& box : m_boxes->m_boxes)
        boxes.push_back(box.message);
    if (c.signal)
    {
        EXPECT_NE(said.find(told.ToStdString() + "\n"), std::string::npos) << said;
        EXPECT_NE(log.find("said on the standard error: " + told.ToStdString()), std::string::npos)
            << log;
        EXPECT_TRUE(boxes.empty());
    }
    else
        EXPECT_EQ(boxes, std::vector<wxString>{told});
}

INSTANTIATE_TEST_SUITE_P(Ends, DamagedRecordsAtTheEnd,
                         testing::Values(EndCase{"log_out_file_held", SIGHUP, false},
                                         EndCase{"log_out_read_only", SIGHUP, true},
                                         EndCase{"menu_exit_file_held", 0, false},
                                         EndCase{"menu_exit_read_only", 0, true},
                                         EndCase{"sigterm_file_held", SIGTERM, false},
                                         EndCase{"sigterm_read_only", SIGTERM, true}),
                         [](const testing::TestParamInfo<EndCase>& info)
                         { return std::string(info.param.name); });

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
