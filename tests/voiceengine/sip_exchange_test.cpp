// The engine against sipp peers on 127.0.0.1: log-in by balance query, proxy fail-over,
// registration, outgoing calls through their states, and an incoming call rejected.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

namespace
{
// Each wait, whether for an engine event or for a sipp peer to finish, gives up after 8 s.
enum
{
    WAIT_MS = 8000,
    PEER_WAIT_MS = 8000
};

const char kUser[] = "alice";
const char kPassword[] = "s3cret";
const char kAccount[] = "1000123";
const char kNumber[] = "442071234567";

// These are the default values of the scenarios' tokens; an entry in `extra` replaces the default
// of the same name or adds a new one.
std::map<std::string, std::string> Tokens(std::map<std::string, std::string> extra = {})
{
    std::map<std::string, std::string> tokens = {
        {"USER", kUser},         {"PASSWORD", kPassword},     {"ACCOUNT", kAccount},
        {"BALANCE", "1234"},     {"NUMBER", kNumber},         {"UA", "TestPhone 1\\.2"},
        {"AFTER_VALID", "done"}, {"AFTER_INVALID", "broken"}, {"METHOD", "MESSAGE"},
        {"CODE", "503"},         {"SILENCE_MS", "2500"},      {"ENDER", "our_bye"},
        {"REJECT", "486"},       {"REQUIRE", "x-demo"}};
    for (const auto& entry : extra)
        tokens[entry.first] = entry.second;
    return tokens;
}

class SipExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Loaded());
        // Fail-over after 1 s and register retries every 300 ms keep the fail-over and retry cases
        // well inside WAIT_MS.
        m_engine.SetInt(ENGINE_PARAM_FAILOVER_TIMEOUT_MS, 1000);
        m_engine.SetInt(ENGINE_PARAM_REGISTER_RETRY_MS, 300);
        m_engine.SetText(ENGINE_PARAM_USER_AGENT, "TestPhone 1.2 SN/");
        m_engine.SetText(ENGINE_PARAM_LOG_FILE, spScratch() + "engine.log");
        const char on = 1;
        // The log switch is passed as one byte of value 1.
        m_engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
        // A failed load or Init stops the test here, in SetUp, before its body runs.
        ASSERT_EQ(QVE_SUCCESS, m_engine.Init());
    }

    void UseProxies(const spSippPeer& first, const spSippPeer* second = nullptr)
    {
        // The proxies are handed over in this order; the fail-over cases below expect the first
        // one to be tried first.
        std::vector<spEngineDriver::Proxy> proxies = {{"127.0.0.1", first.Port()}};
        if (second)
            proxies.push_back({"127.0.0.1", second->Port()});
        m_engine.SetProxies(proxies);
    }

    // The statuses seen for `id`, in order.
    std::vector<int> Statuses(int id)
    {
        std::vector<int> statuses;
        // Events() is read in full on each call, so the list holds what has arrived so far.
        for (const spSeenEvent& event : m_engine.Events())
            if (event.kind == "status" && event.id == id)
                statuses.push_back(event.status);
        return statuses;
    }

    spEngineDriver m_engine;
};

// ---------------------------------------------------------------------------------------------
// Log-in by balance query
// ---------------------------------------------------------------------------------------------

struct LoginCase
{
    const char* name;
    const char* password;
    bool accepted;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.name;
}

class BalanceLogin : public SipExchange, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(BalanceLogin, AnswersBalanceOrRefusedPassword)
{
    const LoginCase& c = GetParam();
    // The two outcome tokens trade values between the cases, so for either password exactly one of
    // them is "done".
    spSippPeer peer("balance", Tokens({{"AFTER_VALID", c.accepted ? "done" : "broken"},
                                       {"AFTER_INVALID", c.accepted ? "broken" : "done"}}));
    ASSERT_TRUE(peer.Start());
    UseProxies(peer);
    const int id = m_engine.QueryBalance(kUser, c.password);
    ASSERT_GT(id, 0);
    if (c.accepted)
    {
        ASSERT_TRUE(m_engine.WaitFor([&] { return m_engine.Find("balance", id); }, WAIT_MS));
        const spSeenEvent balance = *m_engine.Find("balance", id);
        EXPECT_EQ("1234", balance.fields.at("balance"));
        EXPECT_EQ("USD", balance.fields.at("currency"));
        EXPECT_EQ("#,##0.00", balance.fields.at("display_mask"));
        EXPECT_EQ(kAccount, balance.fields.at("account"));
        // An accepted log-in gives a balance event and no status at all for its id.
        EXPECT_EQ(0, m_engine.Count("status", id));
    }
    else
    {
        ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_FAILED, WAIT_MS));
        // A refused password ends the request with 403 and no balance.
        EXPECT_EQ(403, m_engine.Find("status", id)->sip_code);
        EXPECT_EQ(nullptr, m_engine.Find("balance", id));
    }
    // Every peer check expects 0 from Wait; on any other value the peer's log is printed.
    EXPECT_EQ(0, peer.Wait(PEER_WAIT_MS)) << peer.Log();
}

INSTANTIATE_TEST_SUITE_P(Passwords, BalanceLogin,
                         ::testing::Values(LoginCase{"right", kPassword, true},
                                           LoginCase{"wrong", "guess", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Proxy fail-over: the callback is asked first, and again after the failure with its code
// ---------------------------------------------------------------------------------------------

struct FailoverCase
{
    const char* name;
    const char* first_scenario;
    const char* first_balance; // of the first proxy's answer, when it answers
    int failure_code;
};

void PrintTo(const FailoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class BalanceFailover : public SipExchange, public ::testing::WithParamInterface<FailoverCase>
{
};

TEST_P(BalanceFailover, TriesTheBackupAfterTheDefaultFails)
{
    const FailoverCase& c = GetParam();
    spSippPeer failing(c.first_scenario, Tokens({{"BALANCE", c.first_balance}}));
    spSippPeer backup("balance", Tokens());
    ASSERT_TRUE(failing.Start());
    ASSERT_TRUE(backup.Start());
    UseProxies(failing, &backup);
    const int id = m_engine.QueryBalance(kUser, kPassword);
    ASSERT_TRUE(m_engine.WaitFor([&] { return m_engine.Find("balance", id); }, WAIT_MS));
    // Each question is one call to the proxy callback, in order: the first before any try (state
    // 0, code 0), the second after the first proxy failed, carrying that failure's code.
    const std::vector<spProxyQuestion> questions = m_engine.Questions();
    ASSERT_EQ(2u, questions.size());
    EXPECT_EQ(0, questions[0].state);
    EXPECT_EQ(0, questions[0].sip_code);
    EXPECT_EQ(1, questions[1].state);
    // The "silent" proxy never answers, so the code is 408; "refuse" gives 503, and an unreadable
    // balance gives 500.
    EXPECT_EQ(c.failure_code, questions[1].sip_code);
    EXPECT_EQ(0, failing.Wait(PEER_WAIT_MS)) << failing.Log();
    EXPECT_EQ(0, backup.Wait(PEER_WAIT_MS)) << backup.Log();
}

INSTANTIATE_TEST_SUITE_P(Failures, BalanceFailover,
                         ::testing::Values(FailoverCase{"refused", "refuse", "", 503},
                                           FailoverCase{"silent", "silent", "", 408},
                                           // A balance that cannot be read is never shown.
                                           FailoverCase{"unreadable_balance", "balance",
                                                        "12345678901234567890", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SipExchange, QueryWithoutProxyFailsAsUnreachable)
{
    // With an empty list there is no proxy to send to, so the query ends as failed with 503.
    m_engine.SetProxies({});
    const int id = m_engine.QueryBalance(kUser, kPassword);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_FAILED, WAIT_MS));
    EXPECT_EQ(503, m_engine.Find("status", id)->sip_code);
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

TEST_F(SipExchange, RegistersWithDigestAndUnregisters)
{
    spSippPeer registrar("register", Tokens());
    ASSERT_TRUE(registrar.Start());
    UseProxies(registrar);
    const int id = m_engine.Register(kUser, kPassword, 60);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_REGISTERED, WAIT_MS));
    EXPECT_EQ(QVE_REGISTERED, m_engine.CallState(id));
    // The state is read only after the registrar's scenario has finished, so it reflects the
    // completed exchange.
    EXPECT_EQ(QVE_SUCCESS, m_engine.Unregister(id));
    EXPECT_EQ(0, registrar.Wait(PEER_WAIT_MS)) << registrar.Log();
    EXPECT_EQ(QVE_UNREGISTERED, m_engine.CallState(id));
}

TEST_F(SipExchange, FailedRegistrationRetriesThroughTheOtherProxy)
{
    // The first proxy answers REGISTER with 503; that failure must show as a status with the same
    // code before the registration succeeds through the second proxy.
    spSippPeer failing("refuse", Tokens({{"METHOD", "REGISTER"}, {"CODE", "503"}}));
    spSippPeer registrar("register", Tokens());
    ASSERT_TRUE(failing.Start());
    ASSERT_TRUE(registrar.Start());
    UseProxies(failing, &registrar);
    const int id = m_engine.Register(kUser, kPassword, 60);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_REGISTERED, WAIT_MS));
    // Passing a status to Find picks the REGISTRATION_FAILED event, not the id's first status.
    const spSeenEvent* failed = m_engine.Find("status", id, QVE_REGISTRATION_FAILED);
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(503, failed->sip_code);
    EXPECT_EQ(QVE_SUCCESS, m_engine.Unregister(id));
    EXPECT_EQ(0, failing.Wait(PEER_WAIT_MS)) << failing.Log();
    EXPECT_EQ(0, registrar.Wait(PEER_WAIT_MS)) << registrar.Log();
}

TEST_F(SipExchange, RegistrationWithoutAProxyAtFirstIsRetriedUntilOneIsThere)
{
    // With no proxy the first try fails as 503, and the 300 ms retry set in SetUp keeps trying.
    m_engine.SetProxies({});
    const int id = m_engine.Register(kUser, kPassword, 60);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_REGISTRATION_FAILED, WAIT_MS));
    EXPECT_EQ(503, m_engine.Find("status", id, QVE_REGISTRATION_FAILED)->sip_code);

    // The program's settings gain a proxy: the registration's next try goes through it.
    spSippPeer registrar("register", Tokens());
    ASSERT_TRUE(registrar.Start());
    // The proxies set now are picked up by the next retry, with no new Register call.
    UseProxies(registrar);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_REGISTERED, WAIT_MS));
    EXPECT_EQ(QVE_SUCCESS, m_engine.Unregister(id));
    EXPECT_EQ(0, registrar.Wait(PEER_WAIT_MS)) << registrar.Log();
}

// ---------------------------------------------------------------------------------------------
// Outgoing calls
// ---------------------------------------------------------------------------------------------

struct CallCase
{
    const char* name;
    const char* scenario;
    const char* ender; // for the answered call: who sends BYE
    bool hang_up_when_ringing;
    std::vector<int> statuses; // in order, ending with QVE_CALL_STAT_ENDED
    int ended_code;
    const char* cdr_id;  // of the call detail, or null when none is expected
    const char* warning; // the Warning text of the end, or null
};

void PrintTo(const CallCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutgoingCall : public SipExchange, public ::testing::WithParamInterface<CallCase>
{
};

TEST_P(OutgoingCall, FollowsTheCallFlow)
{
    const CallCase& c = GetParam();
    spSippPeer peer(c.scenario, Tokens({{"ENDER", c.ender}}));
    ASSERT_TRUE(peer.Start());
    UseProxies(peer);
    // The last argument is the same text as the REQUIRE token the scenarios are given.
    const int id = m_engine.Call(kNumber, kUser, kPassword, "x-demo");
    ASSERT_GT(id, 0);
    // The handler is installed after Call returns, so only events that arrive later reach it; it
    // captures c and id by reference.
    m_engine.m_on_event = [&](const spSeenEvent& event)
    {
        if (event.kind != "status" || event.id != id)
            return;
        const bool ringing = event.status == QVE_CALL_STAT_RINGING;
        // The program ends the call from inside its notification, as a user's click would.
        if ((ringing && c.hang_up_when_ringing) ||
            (event.status == QVE_CALL_STAT_CONNECTED && std::string(c.ender) == "our_bye"))
        {
            // Hangup is called from inside the notification and must still succeed there.
            EXPECT_EQ(QVE_SUCCESS, m_engine.Hangup(id));
        }
    };
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_ENDED, WAIT_MS));
    // Cleared before the locals it captures go out of scope, so no later event can call it.
    m_engine.m_on_event = nullptr;
    // Nothing may follow the end: notices come in order, and a later request's is the fence.
    m_engine.SetProxies({});
    // With the list emptied just above, this query needs no peer and ends as failed, as
    // QueryWithoutProxyFailsAsUnreachable shows.
    const int fence = m_engine.QueryBalance(kUser, kPassword);
    ASSERT_TRUE(
        m_engine.WaitFor([&] { return m_engine.Find("status", fence) != nullptr; }, WAIT_MS));

    std::vector<int> statuses = Statuses(id);
    // TRYING is removed before comparing, since the expected lists leave it out; erase-remove
    // keeps the other statuses in their order.
    statuses.erase(std::remove(statuses.begin(), statuses.end(), QVE_CALL_STAT_TRYING),
                   statuses.end());
    EXPECT_EQ(c.statuses, statuses);
    const spSeenEvent ended = *m_engine.Find("status", id, QVE_CALL_STAT_ENDED);
    EXPECT_EQ(c.ended_code, ended.sip_code);
    if (c.warning)
    {
        // Only a case with a warning checks the Warning fields; the busy case expects code 399
        // with "The line is busy".
        EXPECT_EQ(c.warning, ended.fields.at("warn_text"));
        EXPECT_EQ("399", ended.fields.at("warn_code"));
    }
    EXPECT_EQ(QVE_CALL_STAT_ENDED, m_engine.CallState(id));
    if (c.cdr_id)
    {
        // A case with a cdr id expects both a detail and a rate event for the call.
        const spSeenEvent* detail = m_engine.Find("detail", id);
        ASSERT_NE(nullptr, detail);
        EXPECT_EQ(c.cdr_id, detail->fields.at("cdr_id"));
        EXPECT_EQ(kAccount, detail->fields.at("account"));
        EXPECT_EQ(kNumber, detail->fields.at("dialed_number"));
        const spSeenEvent* rate = m_engine.Find("rate", id);
        ASSERT_NE(nullptr, rate);
        EXPECT_EQ("United Kingdom", rate->fields.at("country"));
        EXPECT_EQ("1200", rate->fields.at("time_left"));
    }
    else
    {
        // Calls that end before an answer, here cancel and busy, must give no detail.
        EXPECT_EQ(nullptr, m_engine.Find("detail", id));
    }
    EXPECT_EQ(0, peer.Wait(PEER_WAIT_MS)) << peer.Log();
}

// The "cancel_while_ringing" case hangs up on RINGING, so the call ends with 487 and never reaches
// CONNECTED; "busy" goes straight from BUSY to the end with 486.
INSTANTIATE_TEST_SUITE_P(Flows, OutgoingCall,
                         ::testing::Values(CallCase{"we_hang_up",
                                                    "call",
                                                    "our_bye",
                                                    false,
                                                    {QVE_CALL_STAT_RINGING, QVE_CALL_STAT_CONNECTED,
                                                     QVE_CALL_STAT_ENDED},
                                                    200,
                                                    "cdr-ours",
                                                    nullptr},
                                           CallCase{"far_end_hangs_up",
                                                    "call",
                                                    "peer_bye",
                                                    false,
                                                    {QVE_CALL_STAT_RINGING, QVE_CALL_STAT_CONNECTED,
                                                     QVE_CALL_STAT_ENDED},
                                                    200,
                                                    "cdr-peer",
                                                    nullptr},
                                           CallCase{"cancel_while_ringing",
                                                    "cancel",
                                                    "",
                                                    true,
                                                    {QVE_CALL_STAT_RINGING, QVE_CALL_STAT_ENDED},
                                                    487,
                                                    nullptr,
                                                    nullptr},
                                           CallCase{"busy",
                                                    "busy",
                                                    "",
                                                    false,
                                                    {QVE_CALL_STAT_BUSY, QVE_CALL_STAT_ENDED},
                                                    486,
                                                    nullptr,
                                                    "The line is busy"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A call whose far end sends no media ends by the media time-out, with our BYE: the far end's
// call detail in the answer to that BYE is the call's, as at a hang-up.
TEST_F(SipExchange, CallEndedByTheMediaTimeOutKeepsTheDetailOfTheAnswerToItsBye)
{
    spSippPeer peer("call", Tokens({{"ENDER", "our_bye"}})); // answers, then sends no media
    ASSERT_TRUE(peer.Start());
    UseProxies(peer);
    // One second without media ends the call, and the peer sends none after answering.
    m_engine.SetInt(ENGINE_PARAM_MEDIA_TIMEOUT_S, 1);
    const int id = m_engine.Call(kNumber, kUser, kPassword, "x-demo");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_ENDED, WAIT_MS));
    // The media time-out ends the call with 408, yet the detail in the answer to our BYE is still
    // reported, with its cost and balance.
    EXPECT_EQ(408, m_engine.Find("status", id, QVE_CALL_STAT_ENDED)->sip_code);
    const spSeenEvent* detail = m_engine.Find("detail", id);
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("cdr-ours", detail->fields.at("cdr_id"));
    EXPECT_EQ("10", detail->fields.at("cost"));
    EXPECT_EQ("990", detail->fields.at("balance"));
    EXPECT_EQ(0, peer.Wait(PEER_WAIT_MS)) << peer.Log();
}

// The length of a call is the talk's, from the answer to the hang-up, whoever hangs up; a far
// end whose answer to our BYE comes after the engine stopped waiting for it (a lost packet and
// its retransmissions) still bills the call: its detail follows the end of the call and
// completes the one the engine gave.
class CallEnd : public SipExchange
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the engine is initialised before the timeout is changed.
        SipExchange::SetUp();
        // The far end sends no media: the time-out for that (an earlier case may have set it
        // short) stays out of the way.
        m_engine.SetInt(ENGINE_PARAM_MEDIA_TIMEOUT_S, 30);
    }

    // The call's details and its end, in the order they came.
    std::vector<spSeenEvent> EndOf(int id)
    {
        std::vector<spSeenEvent> seen;
        for (const spSeenEvent& event : m_engine.Events())
            if (event.id == id && (event.kind == "detail" ||
                                   (event.kind == "status" && event.status == QVE_CALL_STAT_ENDED)))
                seen.push_back(event);
        return seen;
    }

    static int Seconds(const spSeenEvent& detail)
    {
        // at() throws when the field is absent and stoi throws when it holds no number; either one
        // fails the test.
        return std::stoi(detail.fields.at("duration"));
    }

    // A call to the billing service, which `ender` ends (see the scenario); the call's id, or
    // -1 when the service did not start.
    int CallTheService(const char* ender, const char* talk_ms, const char* bye_answer_ms)
    {
        // Each call gets a fresh peer, kept in the fixture so it outlives the call until the test
        // ends.
        m_peer = std::make_unique<spSippPeer>(
            "billing_service",
            Tokens({{"ENDER", ender}, {"TALK_MS", talk_ms}, {"BYE_ANSWER_MS", bye_answer_ms}}));
        // -1 tells the caller the peer did not start; the test's ASSERT_GT then stops it.
        if (!m_peer->Start())
            return -1;
        UseProxies(*m_peer);
        return m_engine.Call(kNumber, kUser, kPassword);
    }

    std::unique_ptr<spSippPeer> m_peer;
};

TEST_F(CallEnd, AnswerToOurByeAfterTheWaitCompletesTheDetailWithTheTalksLength)
{
    // Answered well after the engine's wait of 2 s, within SIP's 32 s.
    const int id = CallTheService("our_bye", "0", "4000");
    ASSERT_GT(id, 0);
    // Hung up as soon as it connects: the talk lasts no time, the wait for the answer seconds.
    m_engine.m_on_event = [&](const spSeenEvent& event)
    {
        if (event.kind == "status" && event.id == id && event.status == QVE_CALL_STAT_CONNECTED)
        {
            // Hanging up on CONNECTED makes the talk last close to 0 s, so any seconds in a
            // duration would have to come from the wait for the BYE answer.
            EXPECT_EQ(QVE_SUCCESS, m_engine.Hangup(id));
        }
    };
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_ENDED, WAIT_MS));
    m_engine.m_on_event = nullptr;
    // 30 s leaves ample room for the answer sent after 4 s; the second detail arrives only with
    // that answer.
    EXPECT_TRUE(m_engine.WaitFor([&] { return m_engine.Count("detail", id) == 2; }, 30000))
        << m_peer->Log();

    const std::vector<spSeenEvent> end = EndOf(id);
    // Two events must exist before end[0] and end[1] are read; the third is asserted separately,
    // so a missing late detail still lets the first two be checked.
    ASSERT_GE(end.size(), 2u);
    // The engine's own detail before the end, as always: nothing billed yet.
    EXPECT_EQ("detail", end[0].kind);
    EXPECT_EQ("0", end[0].fields.at("cost"));
    EXPECT_LT(Seconds(end[0]), 2) << "the wait for the answer is not talk";
    EXPECT_EQ("status", end[1].kind);
    EXPECT_EQ(200, end[1].sip_code);
    ASSERT_EQ(3u, end.size());
    // The far end's, from its answer: the same call, billed, the same length.
    EXPECT_EQ("detail", end[2].kind);
    EXPECT_EQ("cdr-late", end[2].fields.at("cdr_id"));
    EXPECT_EQ("10", end[2].fields.at("cost"));
    EXPECT_EQ("990", end[2].fields.at("balance"));
    EXPECT_EQ(kAccount, end[2].fields.at("account"));
    // Both details must give the same duration, so the late one does not count the wait for the
    // answer.
    EXPECT_EQ(Seconds(end[0]), Seconds(end[2]));
    EXPECT_EQ(0, m_peer->Wait(PEER_WAIT_MS)) << m_peer->Log();
}

TEST_F(CallEnd, FarEndsHangUpEndsTheTalk)
{
    const int id = CallTheService("peer_bye", "2000", "0");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m_engine.WaitForStatus(id, QVE_CALL_STAT_ENDED, WAIT_MS));

    const std::vector<spSeenEvent> end = EndOf(id);
    // Exactly two events: the far end's detail first, then the end.
    ASSERT_EQ(2u, end.size());
    EXPECT_EQ("detail", end[0].kind);
    EXPECT_EQ("cdr-peer", end[0].fields.at("cdr_id"));
    EXPECT_EQ("5", end[0].fields.at("cost"));
    // The far end talked 2 s before its BYE; its detail gives no length of its own.
    EXPECT_GE(Seconds(end[0]), 2);
    // The upper bound of 3 allows for time around the 2 s talk.
    EXPECT_LE(Seconds(end[0]), 3);
    EXPECT_EQ("status", end[1].kind);
    EXPECT_EQ(0, m_peer->Wait(PEER_WAIT_MS)) << m_peer->Log();
}

// ---------------------------------------------------------------------------------------------
// Incoming calls
// ---------------------------------------------------------------------------------------------

TEST_F(SipExchange, IncomingCallIsOfferedAndRejectedWithTheProgramsCode)
{
    spSippPeer registrar("incoming", Tokens({{"REJECT", "486"}}));
    ASSERT_TRUE(registrar.Start());
    UseProxies(registrar);
    const int register_id = m_engine.Register(kUser, kPassword, 60);
    ASSERT_TRUE(m_engine.WaitForStatus(register_id, QVE_REGISTERED, WAIT_MS));
    int call_id = -1;
    ASSERT_TRUE(m_engine.WaitFor(
        [&]
        {
            // All events are scanned on each check, and the id of the last "incoming" event is the
            // one kept.
            for (const spSeenEvent& event : m_engine.Events())
                if (event.kind == "incoming")
                    call_id = event.id;
            return call_id > 0;
        },
        WAIT_MS));
    const spSeenEvent offered = *m_engine.Find("incoming", call_id);
    EXPECT_EQ("5551234", offered.fields.at("caller_id"));
    EXPECT_EQ("Alice Caller", offered.fields.at("caller_name"));
    // The offer names the registration it arrived on by that registration's id.
    EXPECT_EQ(std::to_string(register_id), offered.fields.at("register_call_id"));
    EXPECT_EQ(QVE_CALL_STAT_RINGING, m_engine.CallState(call_id));
    // 486 is the code the program chooses, and the end status must carry that same code.
    EXPECT_EQ(QVE_SUCCESS, m_engine.Reject(call_id, 486));
    ASSERT_TRUE(m_engine.WaitForStatus(call_id, QVE_CALL_STAT_ENDED, WAIT_MS));
    EXPECT_EQ(486, m_engine.Find("status", call_id, QVE_CALL_STAT_ENDED)->sip_code);
    EXPECT_EQ(QVE_SUCCESS, m_engine.Unregister(register_id));
    EXPECT_EQ(0, registrar.Wait(PEER_WAIT_MS)) << registrar.Log();
}

} // namespace
