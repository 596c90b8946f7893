// The engine handler's call slot: placing calls, hanging up, touch tones and the rules for
// offered calls, through the fake engine; the trace log's lines of a call.
#include "tests/engine/voip_fixture.h"

#include "app/log_directory.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "tests/support/test_support.h"

namespace
{
using Lines = std::vector<std::string>;

// Drives spVoipFixture's handler against the fake engine and compares the engine calls it makes,
// the signals it raises and the lines it writes to the enciphered trace log. One slot holds at
// most one call: a placed or taken call fills it, an ENDED status frees it, and while it is full
// further calls are refused without reaching the engine. Offered calls are judged by the register
// id set through Seam, the state of the call in the slot and whether anything listens on
// m_incoming_call. The same key goes to the program as LOG_CIPHER_KEY and to PlainLog for reading
// the log back.
const char LOG_KEY[] = "SAvfxmPANHPXvv";

class VoipCallTest : public spVoipFixture
{
protected:
    // Leaves a started engine with user alice, a password, SIP account 1001 and register id 3,
    // then clears the calls that start-up made so each test sees only its own.
    void StartOnline()
    {
        Start({{"LOG_CIPHER_KEY", LOG_KEY}});
        ASSERT_TRUE(m_handler->InitEngine());
        m_handler->SetUsername("alice");
        m_handler->SetPassword("secret-pin");
        Seam::SetSipAccount("1001");
        Seam::SetRegisterId(3);
        fake_engine::ClearCalls();
    }
    // The engine calls since the last look, without the deliveries of notifications.
    Lines EngineCalls()
    {
        Lines calls;
        for (const std::string& line : fake_engine::Calls())
            if (line != "ProcessEvents")
                calls.push_back(line);
        fake_engine::ClearCalls();
        return calls;
    }
    // register_call_id 3 matches StartOnline's registration, 0 names none, and any other value
    // names another registration. The notification reaches the handler through the fixture's
    // Notify.
    void Offer(int call_id, int register_call_id, const char* caller_id, const char* name)
    {
        Notify(
            [=](spEngineListener* l)
            {
                spIncomingCallInfo info{};
                info.source_address = "sip:caller@127.0.0.1";
                info.caller_id = caller_id;
                info.caller_name = name;
                info.caller_ip = "127.0.0.1";
                info.register_call_id = register_call_id;
                info.response_timeout = 60;
                l->OnIncomingCall(call_id, &info);
            });
    }
};

// The plain text of an enciphered trace log.
std::string PlainLog(const wxString& path)
{
    return spPlainTraceLog(path, LOG_KEY);
}
} // namespace

TEST_F(VoipCallTest, CallsTakeTheOneSlotWithTheDialStringTheEngineWants)
{
    StartOnline();
    // The log is enciphered with LOG_KEY from StartOnline, which lets PlainLog read it at the end.
    ASSERT_TRUE(spTheTraceLogger.Init("GUI", TRACE_APP | TRACE_VOIP, 4));
    ASSERT_TRUE(spTheTraceLogger.SetDir(LogDir()));
    ASSERT_TRUE(spTheTraceLogger.Enable(true));
    // The surrounding spaces are trimmed: the engine gets ["100rel",null] and the log shows
    // required_ext="100rel".
    spTheSettingsTable.WriteString(SETTING_REQUIRED_EXTENSION, " 100rel ", true);

    // 70 characters after the prefix rules: the engine gets the first 64.
    const std::string digits(67, '5');
    const int id = m_handler->Call("+" + digits);
    // This is the fake's first id.
    EXPECT_EQ(id, 1);
    // "011" plus 61 of the digits makes the 64 characters passed on.
    EXPECT_EQ(EngineCalls(), Lines{"Call \"011" + digits.substr(0, 61) +
                                   "\" user=\"1001\" password=\"secret-pin\" display=\"\" "
                                   "ext=[\"100rel\",null]"});
    EXPECT_TRUE(m_handler->IsOurCall(id));
    EXPECT_EQ(Seam::LastCallId(), id);
    EXPECT_EQ(m_handler->GetCallCount(), 1);

    // The slot is taken: refused without asking the engine.
    EXPECT_EQ(m_handler->Call("5551234"), QVE_ERR_TOO_MANY_CALLS);
    EXPECT_TRUE(EngineCalls().empty());

    // Operations on other ids do nothing.
    EXPECT_FALSE(m_handler->Hangup(id + 1));
    m_handler->TouchTone('1', id + 1);
    // -1 is never a call id, so this call reaches no engine entry either.
    m_handler->TouchTone('1', -1);
    EXPECT_TRUE(EngineCalls().empty());
    m_handler->TouchTone('#', id);
    m_handler->PlayTouchTone('9');
    EXPECT_TRUE(m_handler->Hangup(id));
    EXPECT_EQ(EngineCalls(), (Lines{"TouchTone 1 #", "PlayTouchTone 9", "Hangup 1"}));
    EXPECT_TRUE(m_handler->IsOurCall(id)) << "ours until the engine has ended it";

    // Ended: the slot is free again, and the next call goes out.
    Notify([id](spEngineListener* l)
           { l->OnCallStatus(id, QVE_CALL_STAT_ENDED, 200, "OK", 0, "", ""); });
    EXPECT_EQ(m_handler->GetCallCount(), 0);
    spTheSettingsTable.WriteString(SETTING_REQUIRED_EXTENSION, "", true);
    // In "0044 20" the leading 00 becomes 011 and the space goes, giving "0114420". The id is 2,
    // the fake's next, and with the extension setting now empty, ext is null.
    EXPECT_EQ(m_handler->Call("0044 20"), 2);
    EXPECT_EQ(EngineCalls(), Lines{"Call \"0114420\" user=\"1001\" password=\"secret-pin\" "
                                   "display=\"\" ext=null"});

    const wxString log = spTheTraceLogger.GetFileName();
    spTheTraceLogger.Enable(false);
    const std::string plain = PlainLog(log);
    // Each string is a fragment of one log line, cut short where the rest would depend on text
    // after the return value.
    for (const char* line :
         {"Calling \"011555", "\": user=\"1001\", display_name=\"\", required_ext=\"100rel\"\n",
          "Call: returns 1(", "Call: Can't make more calls!\n",
          "TouchTone(call_id=1, key='#') "
          "returns 0\n",
          "PlayTouchTone('9') returns 0\n", "Hangup on call_id=1 returns 0("})
        EXPECT_NE(plain.find(line), std::string::npos) << line;
    EXPECT_EQ(plain.find("secret-pin"), std::string::npos) << "the password is never logged";
    spTheTraceLogger.Shutdown();
}

TEST_F(VoipCallTest, NoCallWithoutAUserAndAnEngineRefusalLeavesTheSlotFree)
{
    StartOnline();
    m_handler->SetUsername("");
    // With no user, the handler answers -1 itself.
    EXPECT_EQ(m_handler->Call("5551234"), -1);
    EXPECT_TRUE(EngineCalls().empty());

    m_handler->SetUsername("alice");
    fake_engine::ScriptResults("Call", {QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE});
    // The engine's refusal is passed back unchanged, and the slot stays empty at -1.
    EXPECT_EQ(m_handler->Call("5551234"), QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE);
    EXPECT_EQ(Seam::CallInSlot(), -1);
    EXPECT_EQ(m_handler->GetCallCount(), 0);
}

TEST_F(VoipCallTest, HangingUpAConnectedCallSilencesItFirstWhenTheEditionSaysSo)
{
    struct Case
    {
        // "TRUE" and "true" both turn the setting on, and the empty value leaves it off.
        const char* reverse_mute;
        int state;
        // With the setting on, the call state is asked first, and only ANSWERED or CONNECTED calls
        // are set to volume scale 0 before Hangup. With it off, only Hangup is sent.
        Lines calls;
    } cases[] = {
        {"TRUE",
         QVE_CALL_STAT_CONNECTED,
         {"GetCallState 1", "SetOutputVolumeScale 1 0.000000", "Hangup 1"}},
        {"true",
         QVE_CALL_STAT_ANSWERED,
         {"GetCallState 1", "SetOutputVolumeScale 1 0.000000", "Hangup 1"}},
        {"true", QVE_CALL_STAT_RINGING, {"GetCallState 1", "Hangup 1"}},
        {"", QVE_CALL_STAT_CONNECTED, {"Hangup 1"}},
    };
    // Each case rebuilds the fixture so its REVERSE_MUTE value is in place from start-up.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reverse_mute);
        TearDown();
        SetUp();
        Start({{"REVERSE_MUTE", c.reverse_mute}});
        ASSERT_TRUE(m_handler->InitEngine());
        m_handler->SetUsername("alice");
        ASSERT_EQ(m_handler->Call("5551234"), 1);
        fake_engine::SetCallState(1, c.state);
        fake_engine::ClearCalls();
        EXPECT_TRUE(m_handler->Hangup(1));
        EXPECT_EQ(EngineCalls(), c.calls);
        EXPECT_TRUE(m_handler->IsOurCall(1));
    }
}

TEST_F(VoipCallTest, OfferedCallsAreTakenOrRefusedByTheRules)
{
    struct Case
    {
        const char* name;
        int own_state; // state of the call in the slot; 0: the slot is free
        int register_call_id;
        bool listening; // something in the program takes offered calls
        Lines engine;   // what the engine is asked after the offer
        Lines signals;
        const char* log; // the refusal's line in the trace log; null: taken, no such line
    } cases[] = {
        {"another registration",
         0,
         8,
         true,
         {"Reject 50 488"},
         {},
         "Incoming Call: call_id does not match the register id and is not 0, call rejected.\n"},
        {"no registration named", 0, 0, true, {}, {"incoming 50 5551234 Alice slot=50"}, nullptr},
        {"our registration", 0, 3, true, {}, {"incoming 50 5551234 Alice slot=50"}, nullptr},
        {"own call ringing",
         QVE_CALL_STAT_RINGING,
         3,
         true,
         {"GetCallState 1", "Reject 50 486"},
         {},
         "Incoming Call: Call set-up in progress locally. Call rejected.\n"},
        {"own call trying",
         QVE_CALL_STAT_TRYING,
         3,
         true,
         {"GetCallState 1", "Reject 50 486"},
         {},
         "Incoming Call: Call set-up in progress locally. Call rejected.\n"},
        {"own call connected",
         QVE_CALL_STAT_CONNECTED,
         3,
         true,
         {"GetCallState 1", "Reject 50 486"},
         {},
         "Incoming Call: Can't take more calls, call rejected.\n"},
        {"nothing takes it",
         0,
         3,
         false,
         {"Reject 50 486"},
         {},
         "Incoming Call: No one can take the call, call rejected.\n"},
    };
    // A call from another registration is expected to be refused with 488 before the slot is
    // looked at, and every other refusal uses 486. Only the cases with an own call ask
    // GetCallState.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartOnline();
        ASSERT_TRUE(spStringTable::GetInstance()->Load("resource/strings.xml"));
        ASSERT_TRUE(spTheTraceLogger.Init("GUI", TRACE_APP | TRACE_VOIP, 4));
        ASSERT_TRUE(spTheTraceLogger.SetDir(LogDir()));
        ASSERT_TRUE(spTheTraceLogger.Enable(true));
        // The slot is filled by a call the handler places, and the fake then reports that call's
        // state.
        if (c.own_state != 0)
        {
            ASSERT_EQ(m_handler->Call("5551234"), 1);
            fake_engine::SetCallState(1, c.own_state);
        }
        // Recording Seam::CallInSlot() inside the handler shows that the offered call (50) already
        // holds the slot when the signal fires.
        if (c.listening)
            spSignalHub::GetInstance()->m_incoming_call.connect(
                [this](int id, const wxString& caller_id, const wxString& name)
                {
                    m_signals.push_back(wxString::Format("incoming %d %s %s slot=%d", id, caller_id,
                                                         name, Seam::CallInSlot())
                                            .ToStdString());
                });
        // Drains the calls made by set-up and by placing the own call.
        EngineCalls();
        const int count = m_handler->GetCallCount();
        Offer(50, c.register_call_id, "5551234", "Alice");
        EXPECT_EQ(EngineCalls(), c.engine);
        EXPECT_EQ(m_signals, c.signals);
        // A taken call adds one to the count, and a refused one adds nothing.
        EXPECT_EQ(m_handler->GetCallCount(), count + (c.signals.empty() ? 0 : 1));

        const wxString log = spTheTraceLogger.GetFileName();
        spTheTraceLogger.Enable(false);
        const std::string plain = PlainLog(log);
        if (c.log)
            EXPECT_NE(plain.find(c.log), std::string::npos) << plain;
        else
            EXPECT_EQ(plain.find("rejected"), std::string::npos) << plain;
        spTheTraceLogger.Shutdown();
        // The trace logger and string table are shut down so the next case starts them afresh.
        spStringTable::DestroyInstance();
    }
}
