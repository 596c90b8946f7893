// The call records of a run that a signal ends, with the program's own voice engine and the
// local demo calling service on 127.0.0.1: Ctrl-C (SIGINT) after a call keeps its record, and
// the desktop's end (SIGTERM) during a call ends the call and records it with the detail the
// service's answer to the program's BYE carries (the service bills the call then).
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "engine/engine_contract.h"
#include "records/cdr_list_handler.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/sip_peer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <thread>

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
        UserSettings("[Network]\nSipProxy=127.0.0.1\nSipProxyPort=" + found[1].str() +
                     "\nEnableBackupSipProxy=0\n");
    }

    void TearDown() override
    {
        spAppFixture::TearDown();
        m_service.Stop();
    }

    // Starts the program, logs in with the demo account through the login dialog and calls a
    // number in the United States, which the service answers; false when it does not connect.
    bool StartAndCall()
    {
        if (!Start() || !LogInAndCall(m_user, "4321", "15550100", WAIT_MS))
            return false;
        m_records = spGlobalSettings::GetInstance()->m_data_dir + m_user + "/cdr_list.xml";
        return true;
    }

    // The signal, as the terminal or the desktop sends it; the program ends by itself.
    void EndBy(int signal)
    {
        raise(signal);
        EXPECT_TRUE(RunUntilItEnds(WAIT_MS)) << "the program still runs";
        EXPECT_TRUE(m_app->IsSessionEndAnswered());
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

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
