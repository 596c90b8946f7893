// The engine's notifications as hub signals, the login query, registration and the proxy
// callback, through the fake engine.
#include "tests/engine/voip_fixture.h"

#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <thread>

namespace
{
using Lines = std::vector<std::string>;
using Notification = std::function<void(spEngineListener*)>;

// Our call 7 in the slot, registration 3, login query 9, account 1001.
class VoipNotifyTest : public spVoipFixture
{
protected:
    // ClearCalls comes last, so each case sees only the engine calls its own notification causes.
    void StartOnline()
    {
        Start();
        ASSERT_TRUE(m_handler->InitEngine());
        m_handler->SetUsername("alice");
        m_handler->SetPassword("secret");
        Seam::PutCall(7);
        Seam::SetLastCallId(7);
        Seam::SetRegisterId(3);
        Seam::SetBalanceQueryId(9);
        Seam::SetSipAccount("1001");
        Seam::SetProxyIndex(1);
        fake_engine::ClearCalls();
    }

    int GoodProxy()
    {
        // Stays -1 if the read fails, which no case expects. 0 is the untouched default.
        int value = -1;
        spTheSettingsTable.ReadInt(SETTING_LAST_KNOWN_GOOD_PROXY, &value);
        return value;
    }
};

spBalanceInfo Balance(int balance, const char* account)
{
    // The amount is in cents, and the format is padded with spaces. The expected lines show 12345
    // as "123.45" and -12345 as "-123.45", with the currency first and no padding.
    return spBalanceInfo{0, balance, "USD", " #,##0.00 ", account, "ok"};
}

spRateInfo Rate(int init_interval)
{
    // The expected rates fit rate × 60 ÷ interval: 0.02 × 60 ÷ 60 = 0.02 here, and 0.0005 × 60 ÷ 1
    // = 0.03 in the no-currency test. -250 becomes the balance -2.50, 600 is recorded as the
    // remaining value, and the country is given as an HTML character reference that the handler
    // turns into UTF-8.
    return spRateInfo{0,    -250, 600,  "Basic",    "USD", init_interval,
                      0.02, 60,   0.02, "#,##0.00", 599,   "Cura&#231;ao"};
}

spCallDetailInfo Detail(int call_id, const char* account)
{
    // The balance 5000 is shown as 50.00 and the cost 150 as 1.50. 65 is the duration the signals
    // record.
    return spCallDetailInfo{call_id,
                            "ok",
                            account,
                            5000,
                            "18005551234",
                            150,
                            65,
                            "cdr1",
                            "abc",
                            "USD",
                            "Mon, 13 Nov 2023 10:00:00 GMT",
                            "#,##0.00",
                            "USA"};
}

struct NotifyCase
{
    const char* name;
    Notification notification;
    Lines signals;
    int good_proxy; // "/Network/LastKnownGoodProxy" afterwards (0 is the untouched default)
};

TEST_F(VoipNotifyTest, NotificationsBecomeHubSignals)
{
    // Passed with detail type 1 in the last case, where it must produce no signal.
    const spCallTransferInfo transfer{7, 1};
    // Which signal an id maps to follows from StartOnline: 3 is the registration, 7 is the call in
    // the slot, 9 is the login query, and any other id emits nothing. The good proxy is stored as
    // 1 for the registration's 200 and for our call's 180, but not for 503 or 300.
    const NotifyCase cases[] = {
        {"registered",
         [](spEngineListener* l) { l->OnCallStatus(3, 11, 200, "OK", 0, nullptr, nullptr); },
         {"registration_status alice 11 200 OK"},
         1},
        {"registration failed",
         [](spEngineListener* l) { l->OnCallStatus(3, 13, 503, nullptr, 0, nullptr, nullptr); },
         {"registration_status alice 13 503 "},
         0},
        {"our call rings",
         [](spEngineListener* l) { l->OnCallStatus(7, 5, 180, "Ringing", 0, "", ""); },
         {"call_status 7 5 180 Ringing slot=7"},
         1},
        {"our call redirected",
         [](spEngineListener* l) { l->OnCallStatus(7, 8, 300, "Moved", 0, "", ""); },
         {"call_status 7 8 300 Moved slot=7"},
         0},
        {"our call ended: slot free first",
         [](spEngineListener* l) { l->OnCallStatus(7, 10, 0, "", 0, "", ""); },
         {"call_status 7 10 0  slot=-1"},
         0},
        {"login query failed",
         [](spEngineListener* l) { l->OnCallStatus(9, 8, 403, "Forbidden", 0, "", ""); },
         {"login_failed 403 Forbidden"},
         0},
        {"login query ended",
         [](spEngineListener* l) { l->OnCallStatus(9, 10, 408, "Timeout", 0, "", ""); },
         {"login_failed 408 Timeout"},
         0},
        {"login query trying",
         [](spEngineListener* l) { l->OnCallStatus(9, 3, 100, "", 0, "", ""); },
         {},
         0},
        {"another call",
         [](spEngineListener* l) { l->OnCallStatus(42, 7, 200, "", 0, "", ""); },
         {},
         0},
        {"hold", [](spEngineListener* l) { l->OnHoldStatus(7, 2); }, {"hold_status 7 2"}, 0},
        {"hold of another call", [](spEngineListener* l) { l->OnHoldStatus(8, 1); }, {}, 0},
        {"voicemail",
         [](spEngineListener* l) { l->OnVoicemailStatus(3, 1, 2, 3); },
         {"voicemail_status 1 2 3"},
         0},
        {"voicemail of another registration",
         [](spEngineListener* l) { l->OnVoicemailStatus(4, 1, 2, 3); },
         {},
         0},
        {"logged only",
         [](spEngineListener* l)
         {
             // These three notifications emit no signal and leave the good proxy untouched, null
             // arguments included.
             l->OnUCFStatus(7, 1);
             l->OnEngineNotify(7, "ev", nullptr, "x", "y");
             l->OnRendezvousStatus(true, "n", nullptr, "a", 5060);
         },
         {},
         0},
        {"balance answer",
         [](spEngineListener* l)
         {
             auto b = Balance(12345, "1002");
             // Query 9 is answered with account 1002, which replaces the 1001 from StartOnline.
             // The balance_received line shows this, since its slot reads the account when the
             // signal fires.
             l->OnBalanceQueryResult(9, &b);
         },
         {"balance_received account=1002", "balance_changed 12345 USD 123.45"},
         1},
        {"negative balance",
         [](spEngineListener* l)
         {
             auto b = Balance(-12345, "1002");
             l->OnBalanceQueryResult(9, &b);
         },
         {"balance_received account=1002", "balance_changed -12345 USD -123.45"},
         1},
        {"balance answer of another query",
         [](spEngineListener* l)
         {
             auto b = Balance(1, "1002");
             // Query id 8 does not match the pending 9, so the answer is dropped.
             l->OnBalanceQueryResult(8, &b);
         },
         {},
         0},
        {"rate",
         [](spEngineListener* l)
         {
             auto r = Rate(60);
             // A rate for the call in the slot emits the balance first, then rate_info.
             l->OnRateInfo(7, &r);
         },
         {"balance_changed -250 USD -2.50", "rate_info 7 0.02 [USD 0.02] 600 Cura\xc3\xa7"
                                            "ao Basic"},
         0},
        {"rate without interval",
         [](spEngineListener* l)
         {
             auto r = Rate(0);
             // With interval 0 the rate is recorded as 0 and the text is empty.
             l->OnRateInfo(7, &r);
         },
         {"balance_changed -250 USD -2.50", "rate_info 7 0 [] 600 Cura\xc3\xa7"
                                            "ao Basic"},
         0},
        {"rate without call",
         [](spEngineListener* l)
         {
             auto r = Rate(60);
             // Call id -1 matches no call, so nothing is emitted.
             l->OnRateInfo(-1, &r);
         },
         {},
         0},
        {"detail of our last call",
         [](spEngineListener* l)
         {
             auto d = Detail(7, "1001");
             // This detail is for the last call, 7, on account 1001. It adds call_duration and is
             // marked current.
             l->OnCallDetail(0, &d);
         },
         {"balance_changed 5000 USD 50.00", "call_duration 65",
          "call_detail 7 65 18005551234 USA current Mon, 13 Nov 2023 10:00:00 GMT USD 1.50"},
         0},
        {"detail of an older call",
         [](spEngineListener* l)
         {
             auto d = Detail(6, "1001");
             // Call 6 is not the last call, so there is no call_duration and the detail is marked
             // older.
             l->OnCallDetail(0, &d);
         },
         {"balance_changed 5000 USD 50.00",
          "call_detail 6 65 18005551234 USA older Mon, 13 Nov 2023 10:00:00 GMT USD 1.50"},
         0},
        // The far end's detail, when its answer to our BYE came after the end of the call: the
        // call was shown with the first; the balance and the call's record take the second.
        {"second detail of a call",
         [](spEngineListener* l)
         {
             auto d = Detail(7, "1001");
             l->OnCallDetail(0, &d);
             d.balance = 4900;
             d.cost = 250;
             // The repeat emits no second call_duration. It emits the new balance, 4900 as 49.00,
             // and the detail with the new cost, 250 as 2.50.
             l->OnCallDetail(0, &d);
         },
         {"balance_changed 5000 USD 50.00", "call_duration 65",
          "call_detail 7 65 18005551234 USA current Mon, 13 Nov 2023 10:00:00 GMT USD 1.50",
          "balance_changed 4900 USD 49.00",
          "call_detail 7 65 18005551234 USA current Mon, 13 Nov 2023 10:00:00 GMT USD 2.50"},
         0},
        {"detail of another account",
         [](spEngineListener* l)
         {
             // The account 1002 is not ours, so even the balance is ignored.
             auto d = Detail(7, "1002");
             l->OnCallDetail(0, &d);
         },
         {},
         0},
        {"transfer and empty details",
         [&transfer](spEngineListener* l)
         {
             l->OnCallDetail(1, &transfer);
             // Type 1 with transfer information and type 0 with a null pointer both emit nothing.
             l->OnCallDetail(0, nullptr);
         },
         {},
         0},
    };
    // Cases run in order on one fixture object, each with its own settings and engine state.
    // SCOPED_TRACE names the failing case in every message.
    for (const NotifyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first iteration tears down the SetUp gtest ran, so even the first case starts
        // through StartOnline on a newly counted settings file.
        TearDown();
        SetUp();
        StartOnline();
        Notify(c.notification);
        EXPECT_EQ(m_signals, c.signals);
        EXPECT_EQ(GoodProxy(), c.good_proxy);
    }
}

TEST_F(VoipNotifyTest, AfterAFailedLoginTheLateAnswerIsIgnored)
{
    StartOnline();
    Notify(
        [](spEngineListener* l)
        {
            // The login query ends with code 0, which counts as a failed login and clears the
            // query id.
            l->OnCallStatus(9, 10, 0, "", 0, "", "");
            auto b = Balance(100, "1002");
            // The late answer still carries id 9. No pending query matches it, so it emits
            // nothing, and the account cleared by the failure stays empty.
            l->OnBalanceQueryResult(9, &b);
        });
    EXPECT_EQ(m_signals, Lines({"login_failed 0 "}));
    EXPECT_EQ(Seam::BalanceQueryId(), -1);
    EXPECT_EQ(m_handler->GetSipAccount(), "");
}

TEST_F(VoipNotifyTest, LastCallInfoWhenTheEditionAndUserWantIt)
{
    spTheSettingsTable.WriteBool(SETTING_SHOW_CALL_LENGTH, true);
    spTheSettingsTable.WriteBool(SETTING_SHOW_CURRENCY, false);
    // This start does not use StartOnline, so no call is put in the slot, and the expected lines
    // contain no call_duration.
    Start({{"DISPLAY_LAST_CALL_INFO", "True"}});
    ASSERT_TRUE(m_handler->InitEngine());
    Seam::SetSipAccount("1001");
    Seam::SetLastCallId(7);
    Notify(
        [](spEngineListener* l)
        {
            auto d = Detail(7, "1001");
            l->OnCallDetail(0, &d);
        });
    // Without the currency setting, "USD" disappears from the balance and the costs. With the
    // edition flag and the call-length setting both on, last_call_info comes before call_detail.
    EXPECT_EQ(m_signals, Lines({"balance_changed 5000 50.00",
                                "last_call_info 65 18005551234 USA current Mon, 13 Nov 2023 "
                                "10:00:00 GMT 1.50",
                                "call_detail 7 65 18005551234 USA current Mon, 13 Nov 2023 "
                                "10:00:00 GMT 1.50"}));
}

TEST_F(VoipNotifyTest, WithoutCurrencyTheBalanceLosesItButTheRateKeepsIt)
{
    spTheSettingsTable.WriteBool(SETTING_SHOW_CURRENCY, false);
    StartOnline();
    Notify(
        [](spEngineListener* l)
        {
            auto r = Rate(1);
            r.init_rate = 0.0005; // per second: 0.03 per minute
            l->OnRateInfo(7, &r);
        });
    // The balance line loses the currency, while the rate text keeps "USD 0.03".
    EXPECT_EQ(m_signals,
              Lines({"balance_changed -250 -2.50", "rate_info 7 0.03 [USD 0.03] 600 Cura\xc3\xa7"
                                                   "ao Basic"}));
}

TEST_F(VoipNotifyTest, AModalLoopInASlotDoesNotReenterTheEngine)
{
    StartOnline();
    int statuses = 0;
    spSignalHub::GetInstance()->m_call_status.connect(
        [&](int, int, int, const wxString&, int, const wxString&, const wxString&)
        {
            // Only the first status queues another one. The second status would otherwise start
            // the same nested loop again.
            if (++statuses > 1)
                return;
            // As a message box would: the next notification arrives while its loop runs.
            fake_engine::QueueNotification([](spEngineListener* l)
                                           { l->OnCallStatus(7, 7, 200, "OK", 0, "", ""); });
            std::thread(fake_engine::Wake).join();
            // Pumped inside the slot, so the wake-up arrives while the first ProcessEvents is
            // still emitting.
            spPumpQueued(m_handler); // the wake-up is handled in this loop
        });
    Notify([](spEngineListener* l) { l->OnCallStatus(7, 5, 180, "Ringing", 0, "", ""); });
    // The second status must still arrive later. The fake's reentry flag shows it was not
    // delivered from a ProcessEvents nested inside the first.
    ASSERT_TRUE(spPumpUntil([&] { return statuses == 2; }));
    EXPECT_FALSE(fake_engine::ProcessEventsReentered());
    EXPECT_EQ(m_signals,
              Lines({"call_status 7 5 180 Ringing slot=7", "call_status 7 7 200 OK slot=7"}));
}

// ----- login ---------------------------------------------------------------------------------

TEST_F(VoipNotifyTest, LoginQuerySentRefusedCancelledAndTimedOut)
{
    Start();
    ASSERT_TRUE(m_handler->InitEngine());
    fake_engine::ClearCalls();

    m_handler->QueryAccountBalance(); // no user name: nothing at all
    EXPECT_TRUE(fake_engine::Calls().empty());
    EXPECT_TRUE(m_signals.empty());

    m_handler->SetUsername("alice");
    m_handler->SetPassword("secret");
    Seam::SetSipAccount("stale");
    // The query goes out with the user name and password, and the fake gives it id 1. Sending it
    // clears the stale account and emits balance_query_sent.
    m_handler->QueryAccountBalance();
    EXPECT_EQ(fake_engine::Calls(),
              Lines({"QueryAccountBalance user=\"alice\" password=\"secret\" 0 -1"}));
    EXPECT_EQ(Seam::BalanceQueryId(), 1);
    EXPECT_EQ(m_handler->GetSipAccount(), "");
    EXPECT_EQ(m_signals, Lines({"balance_query_sent"}));

    // Cancelling hangs up the query by its id and clears the id, without emitting a signal.
    m_handler->CancelBalanceQuery();
    EXPECT_EQ(fake_engine::Calls().back(), "Hangup 1");
    EXPECT_EQ(Seam::BalanceQueryId(), -1);
    EXPECT_EQ(m_signals.size(), 1u);

    fake_engine::ScriptResults("QueryAccountBalance", {QVE_FAILED});
    // When sending fails, no id is kept and login_failed follows at once, with -992 and an empty
    // reason.
    m_handler->QueryAccountBalance();
    EXPECT_EQ(Seam::BalanceQueryId(), -1);
    EXPECT_EQ(m_signals.back(), "login_failed -992 ");

    // An engine that never answers: the login ends as a timeout.
    Seam::SetBalanceQueryTimeout(50);
    m_handler->QueryAccountBalance();
    const int query = Seam::BalanceQueryId();
    // This waits for whatever replaces balance_query_sent as the last line. It should be the
    // timeout's failure, together with a hang-up of the query that never got an answer.
    ASSERT_TRUE(spPumpUntil([&] { return m_signals.back() != "balance_query_sent"; }));
    EXPECT_EQ(m_signals.back(), "login_failed 408 Request Timeout");
    EXPECT_EQ(fake_engine::Calls().back(), "Hangup " + std::to_string(query));
    EXPECT_EQ(Seam::BalanceQueryId(), -1);
}

TEST_F(VoipNotifyTest, AnsweredLoginStopsTheTimeout)
{
    Start();
    ASSERT_TRUE(m_handler->InitEngine());
    m_handler->SetUsername("alice");
    Seam::SetBalanceQueryTimeout(50);
    m_handler->QueryAccountBalance();
    const int query = Seam::BalanceQueryId();
    Notify(
        [query](spEngineListener* l)
        {
            auto b = Balance(100, "1001");
            l->OnBalanceQueryResult(query, &b);
        });
    // Only the answer's lines follow balance_query_sent. The login_failed that a running timer
    // would add never appears.
    spPumpFor(150); // three times the timeout: the wait is what is tested
    EXPECT_EQ(m_signals, Lines({"balance_query_sent", "balance_received account=1001",
                                "balance_changed 100 USD 1.00"}));
}

TEST_F(VoipNotifyTest, GoingOnlineRegistersWhenAskedAndLogOutUnregisters)
{
    Start();
    ASSERT_TRUE(m_handler->InitEngine());
    m_handler->SetUsername("alice");
    m_handler->SetPassword("secret");
    Seam::SetSipAccount("1001");
    fake_engine::ClearCalls();

    // Going online with registration off emits only logged_in, and makes no engine call.
    m_handler->SetOnline(true); // "/Login/Register" is off by default
    EXPECT_TRUE(fake_engine::Calls().empty());
    EXPECT_EQ(m_signals, Lines({"logged_in"}));

    spTheSettingsTable.WriteBool(SETTING_REGISTER, true);
    spTheSettingsTable.WriteString(SETTING_REQUIRED_EXTENSION, " 100rel ", false);
    // A second SetOnline(true) checks the setting again and registers. The Register call uses the
    // SIP account, not the user name, the required extension trimmed, and a list that ends in
    // null.
    m_handler->SetOnline(true);
    EXPECT_EQ(fake_engine::Calls(),
              Lines({"Register user=\"1001\" password=\"secret\" time=90 display=\"\" "
                     "ext=[\"100rel\",null] 0 0 0"}));
    EXPECT_EQ(Seam::RegisterId(), 1);

    m_signals.clear();
    // Going offline unregisters id 1 and reports status 12 with code 0 for the user name, then
    // logs out. It clears the registration id and the account.
    m_handler->SetOnline(false);
    EXPECT_EQ(fake_engine::Calls().back(), "Unregister 1");
    EXPECT_EQ(m_signals, Lines({"registration_status alice 12 0 ", "logged_out"}));
    EXPECT_EQ(Seam::RegisterId(), -1);
    EXPECT_EQ(m_handler->GetSipAccount(), "");
    EXPECT_FALSE(m_handler->IsOnline());
}

// ----- proxy callback ------------------------------------------------------------------------

struct ProxyCase
{
    // state is read and written by the callback. state_after and index_after are its value and the
    // handler's proxy index after the call.
    int call_id, sip_code, state, buffer_length;
    int result;
    const char* proxy; // written into the engine's buffer, or nullptr
    int port, state_after, index_after;
};

TEST_F(VoipNotifyTest, ProxyCallbackOnAnEngineThread)
{
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, " proxy1.test ", false);
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY2, "proxy2.test", false);
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY2_PORT, 5070);
    Start();
    Seam::SetRegisterId(3);
    // The proxy index carries over from one case to the next, so the order matters. The first
    // proxy's spaces are trimmed, and with no port written it is answered with 5060. With 11
    // bytes, neither 11-character host plus its NUL fits: the call fails and leaves the buffer and
    // port as they were, while the index ends at 1. The 12-byte case then answers with the second
    // proxy.
    const ProxyCase cases[] = {
        {1, 0, 0, 64, ProxyCallback_OK, "proxy1.test", 5060, 1, 0},           // first question
        {1, 503, 1, 64, ProxyCallback_OK, "proxy2.test", 5070, 2, 1},         // fail-over
        {1, 503, 2, 64, ProxyCallback_Failed, nullptr, 0, 2, 1},              // only once
        {1, 404, 1, 64, ProxyCallback_Failed, nullptr, 0, 2, 1},              // not a proxy's fault
        {3, 408, 1, 64, ProxyCallback_RetryLater, "proxy1.test", 5060, 1, 0}, // registration
        {1, 0, 0, 11, ProxyCallback_Failed, nullptr, 0, 1, 1},                // hosts too long
        {1, 0, 0, 12, ProxyCallback_OK, "proxy2.test", 5070, 1, 1},           // exactly fits
    };
    for (const ProxyCase& c : cases)
    {
        // "old" and port -1 are placeholders, so a callback that writes nothing can be told apart
        // from one that does.
        char buffer[64];
        strcpy(buffer, "old");
        int port = -1;
        const int our_port = 5062;
        int state = c.state;
        int result = -1;
        // The callback runs on its own thread, as it does from the engine. The thread is joined
        // before any check, so the locals are no longer shared while they are read.
        std::thread engine_thread(
            [&]
            {
                result = spVoipHandler::ProxyCallback(c.call_id, c.sip_code, "Reason", 0, nullptr,
                                                      nullptr, buffer, c.buffer_length, &port,
                                                      &our_port, m_handler, &state);
            });
        engine_thread.join();
        SCOPED_TRACE(testing::Message()
                     << "call " << c.call_id << " code " << c.sip_code << " state " << c.state);
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(buffer, c.proxy ? c.proxy : "old");
        EXPECT_EQ(port, c.proxy ? c.port : -1);
        EXPECT_EQ(state, c.state_after);
        EXPECT_EQ(Seam::ProxyIndex(), c.index_after);
    }
    // Only the registration's failure reaches the GUI thread.
    ASSERT_TRUE(spPumpUntil([&] { return !m_signals.empty(); }));
    // Queued work is drained after the first signal, so any further signal would appear before the
    // comparison.
    ASSERT_TRUE(spPumpQueued(m_handler));
    EXPECT_EQ(m_signals, Lines({"proxy_result 3 408 Reason"}));
}
} // namespace
