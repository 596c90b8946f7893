// The balance query.
#include "voiceengine/balance_query.h"

#include "voiceengine/billing_records.h"
#include "voiceengine/engine_log.h"
#include "voiceengine/sip_agent.h"

#include <cerrno>

namespace
{
enum
{
    QUERY_LIMIT_MS = 30000 // every query ends within 30 seconds, whatever the proxies do
};
} // namespace

spBalanceQuery::spBalanceQuery(spSipAgent& agent, int id, const spTaskSetup& setup)
    : spSipTask(agent, id, setup)
{
    // The timer is prepared here, before Start can arm it, so the destructor's tmr_cancel and
    // Finish's are valid even for a query that never started.
    tmr_init(&m_deadline);
}

spBalanceQuery::~spBalanceQuery()
{
    // Cancelling first keeps OnDeadline from running on a destroyed query; AbandonAttempt then
    // lets go of the request, authentication and dialog.
    tmr_cancel(&m_deadline);
    AbandonAttempt();
}

void spBalanceQuery::Start()
{
    m_agent.Log().Print("id %d: balance query for user \"%s\"", Id(), m_setup.user.c_str());
    // The deadline is armed before Begin, so it bounds everything that follows: authentication
    // resends and later attempts included.
    tmr_start(&m_deadline, QUERY_LIMIT_MS, &spBalanceQuery::OnDeadline, this);
    Begin();
}

int spBalanceQuery::Attempt(spSipStack& stack)
{
    // A new attempt first drops what an earlier one left, so each attempt builds its own dialog
    // and authentication.
    AbandonAttempt();
    const std::string uri = "sip:balance@" + DomainOf();
    const std::string route = Proxy().RouteUri();
    // The dialog gets exactly one route, the proxy's, which is why the count passed below is 1.
    const char* routes[] = {route.c_str()};
    int err =
        sip_dialog_alloc(&m_dialog, uri.c_str(), uri.c_str(),
                         m_setup.display_name.empty() ? nullptr : m_setup.display_name.c_str(),
                         AccountUri().c_str(), routes, 1);
    if (!err)
        err = sip_auth_alloc(&m_auth, &spSipTask::OnAuth, Credentials(), true);
    (void)stack;
    // An allocation error is returned without sending; otherwise the result is whatever Send
    // reports.
    return err ? err : Send();
}

int spBalanceQuery::Send()
{
    // A bodiless MESSAGE; m_auth goes with it so that a challenge can be answered, and every
    // response comes back to OnResponse with this query.
    return sip_drequestf(&m_request, Stack()->Sip(), true, "MESSAGE", m_dialog, 0, m_auth, nullptr,
                         &spBalanceQuery::OnResponse, this,
                         "Content-Length: 0\r\n"
                         "\r\n");
}

void spBalanceQuery::AbandonAttempt()
{
    // Each pointer takes mem_deref's result, so abandoning twice (Hangup, then the destructor)
    // does not release anything a second time.
    m_request = static_cast<struct sip_request*>(mem_deref(m_request));
    m_auth = static_cast<struct sip_auth*>(mem_deref(m_auth));
    m_dialog = static_cast<struct sip_dialog*>(mem_deref(m_dialog));
}

void spBalanceQuery::OnResponse(int err, const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    spBalanceQuery* query = static_cast<spBalanceQuery*>(arg);
    query->AnswerArrived();
    // Provisional answers (1xx) only wait for the final one.
    if (!err && msg->scode < 200)
        return;
    // A 401 or 407 whose challenge can be answered is sent again with credentials and the failover
    // timer is restarted. If authenticating or resending fails, the challenge or the send error
    // ends the attempt below.
    if (!err && (msg->scode == 401 || msg->scode == 407) &&
        sip_auth_authenticate(query->m_auth, msg) == 0)
    {
        err = query->Send();
        if (!err)
        {
            query->StartFailoverTimer();
            return;
        }
    }
    // Only a 2xx with no error is an answer: a 403, or a transport error with no message, ends the
    // attempt as failed.
    if (!err && msg->scode >= 200 && msg->scode < 300)
        query->Answered(msg);
    else
        query->AttemptFailed(spSipOutcome::From(err, msg));
}

void spBalanceQuery::Answered(const struct sip_msg* msg)
{
    const spBalanceData data =
        spBalanceData::FromFields(spParseFields(spBodyText(msg), '\n'), m_setup.user);
    const int id = Id();
    // Example: a balance of "12x" makes refused "balance", and the answer fails with 500 instead
    // of showing 0.
    if (!data.refused.empty())
    {
        // A balance that cannot be read is not shown as some other amount: the answer counts
        // as the service's failure.
        m_agent.Log().Print("id %d: balance answer refused, unusable %s", id, data.refused.c_str());
        spSipOutcome outcome;
        outcome.code = 500;
        outcome.reason = "Server Internal Error";
        AttemptFailed(outcome);
        return;
    }
    m_agent.Log().Print("id %d: balance %d %s for account \"%s\"", id, data.balance,
                        data.currency.c_str(), data.account.c_str());
    // The lambda keeps its own copy of data, and the record's text pointers point into that copy,
    // so they stay valid after this query is retired.
    m_agent.Notify(
        [id, data](spEngineListener& listener)
        {
            const spBalanceInfo info = data.Record();
            listener.OnBalanceQueryResult(id, &info);
        });
    Finish(QVE_CALL_STAT_SUCEEDED);
}

void spBalanceQuery::Fail(const spSipOutcome& outcome)
{
    m_agent.NotifyStatus(Id(), QVE_CALL_STAT_FAILED, outcome.code, outcome.reason, outcome.warning);
    Finish(QVE_CALL_STAT_FAILED);
}

void spBalanceQuery::Finish(int final_state)
{
    // Every timer is stopped before Retire, so that none can fire for a task that has been
    // retired.
    StopTimers();
    tmr_cancel(&m_deadline);
    m_agent.Retire(this, final_state);
}

void spBalanceQuery::OnDeadline(void* arg)
{
    // runs on: engine thread
    spBalanceQuery* query = static_cast<spBalanceQuery*>(arg);
    // The attempt is dropped before failing, so that a late response cannot reach OnResponse
    // afterwards.
    query->AbandonAttempt();
    query->Fail(spSipOutcome::Timeout());
}

int spBalanceQuery::Hangup()
{
    AbandonAttempt();
    m_agent.NotifyStatus(Id(), QVE_CALL_STAT_ENDED, 487, "Request Terminated");
    Finish(QVE_CALL_STAT_ENDED);
    return QVE_SUCCESS;
}
