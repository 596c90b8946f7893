// The call records of whole calls, with the program's own voice engine and a sip-tester
// calling service on 127.0.0.1 that leaves the length of a call to the program: a far end that
// answers the program's BYE only after the engine stopped waiting for it (a lost packet and its
// retransmissions) still bills the call in its record, and a record's length is the talk's,
// whoever hangs up.
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "engine/engine_contract.h"
#include "records/cdr_list_handler.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/sip_peer.h"

#include <csignal>
#include <memory>

wxIMPLEMENT_APP_NO_MAIN(GUI);

namespace
{
const int WAIT_MS = 20000;
// Past the far end's late answer, well inside SIP's 32 s for it.
const int LATE_WAIT_MS = 30000;

class CallRecords : public spAppFixture
{
protected:
    void SetUp() override
    {
        spAppFixture::SetUp();
        SetKey("ENGINE_DLL_NAME", std::string((m_runtime + "/libvoiceengine.so").utf8_str()));
    }

    void TearDown() override
    {
        spAppFixture::TearDown();
        if (m_service)
            m_service->Stop();
    }

    // Starts the service (its log-in and one call, ended by `ender`: see the scenario) and the
    // program, logs in through the login dialog and calls; false when the call does not connect.
    bool StartAndCall(const char* ender, const char* talk_ms, const char* bye_answer_ms)
    {
        m_service =
            std::make_unique<spSippPeer>("billing_service", std::map<std::string, std::string>{
                                                                {"USER", "1000"},
                                                                {"PASSWORD", "4321"},
                                                                {"ACCOUNT", "1000"},
                                                                {"NUMBER", "442071234567"},
                                                                {"ENDER", ender},
                                                                {"TALK_MS", talk_ms},
                                                                {"BYE_ANSWER_MS", bye_answer_ms},
                                                            });
        if (!m_service->Start(2))
            return false;
        UserSettings("[Network]\nSipProxy=127.0.0.1\nSipProxyPort=" +
                     std::to_string(m_service->Port()) + "\nEnableBackupSipProxy=0\n");
        if (!Start() || !LogInAndCall("1000", "4321", "442071234567", WAIT_MS))
            return false;
        m_file = spGlobalSettings::GetInstance()->m_data_dir + "1000/cdr_list.xml";
        return true;
    }

    // The one record of the run, once its amount is `amount`; null when it does not come.
    const spCDR* RecordCosting(const wxString& amount, int timeout_ms)
    {
        spCDRListHandler* records = spCDRListHandler::GetInstance();
        spPumpUntil([&]
                    { return records->GetCount() == 1 && records->GetItem(1)->m_amount == amount; },
                    timeout_ms);
        EXPECT_EQ(records->GetCount(), 1u);
        const spCDR* record = records->GetItem(1);
        return record && record->m_amount == amount ? record : nullptr;
    }

    // The desktop's end; the record as the file keeps it afterwards.
    std::string EndAndReadTheFile()
    {
        raise(SIGTERM);
        EXPECT_TRUE(RunUntilItEnds(WAIT_MS)) << "the program still runs";
        EXPECT_EQ(m_app->OnExit(), 0);
        return spReadFileText(m_file);
    }

    std::unique_ptr<spSippPeer> m_service;
    wxString m_file; // the account's records
};
} // namespace

TEST_F(CallRecords, AnswerToTheByeAfterTheWaitBillsTheRecordWithTheTalksLength)
{
    // The call is hung up as soon as it connects; the answer to the BYE comes 4 s later.
    ASSERT_TRUE(StartAndCall("our_bye", "0", "4000"));
    spSignalHub::GetInstance()->m_dial_shortcut.emit(); // the dial key ends the call
    ASSERT_TRUE(spPumpUntil([this] { return SawCallStatus(QVE_CALL_STAT_ENDED); }, WAIT_MS));
    // The end of the call gives its record at once, with the engine's detail.
    spCDRListHandler* records = spCDRListHandler::GetInstance();
    ASSERT_TRUE(spPumpUntil([records] { return records->GetCount() == 1; }, WAIT_MS));
    const wxString length = records->GetItem(1)->m_duration;
    // The talk lasted no time; the engine's wait for the answer alone is 2 s.
    EXPECT_TRUE(length == "00:00" || length == "00:01") << length;
    const spCDR* record = RecordCosting("USD 0.10", LATE_WAIT_MS);
    ASSERT_NE(record, nullptr) << "the far end's detail completes the record";
    EXPECT_EQ(record->m_location, "United Kingdom");
    EXPECT_EQ(record->m_duration, length);
    const std::string saved = EndAndReadTheFile();
    EXPECT_NE(saved.find("<amount value=\"USD 0.10\"/>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<CDR>"), saved.rfind("<CDR>")) << "one record: " << saved;
    EXPECT_EQ(m_service->Wait(WAIT_MS), 0) << m_service->Log();
}

TEST_F(CallRecords, FarEndsHangUpAfterTwoSecondsGivesTheRecordTwoSeconds)
{
    ASSERT_TRUE(StartAndCall("peer_bye", "2000", "0"));
    const spCDR* record = RecordCosting("USD 0.05", WAIT_MS);
    ASSERT_NE(record, nullptr);
    // The far end talked 2 s; its detail gives no length of its own.
    EXPECT_TRUE(record->m_duration == "00:02" || record->m_duration == "00:03")
        << record->m_duration;
    const std::string saved = EndAndReadTheFile();
    EXPECT_NE(saved.find("<amount value=\"USD 0.05\"/>"), std::string::npos) << saved;
    EXPECT_EQ(m_service->Wait(WAIT_MS), 0) << m_service->Log();
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
