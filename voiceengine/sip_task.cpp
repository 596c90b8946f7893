// Proxy choice, fail-over and retries of the engine's requests.
#include "voiceengine/sip_task.h"

#include "voiceengine/engine_log.h"
#include "voiceengine/sip_agent.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
struct spCredentials
{
    char* user;
    char* password;
};

// Wipes the password bytes before releasing them, so freed memory keeps no copy; the user name is
// only released.
void DestroyCredentials(void* data)
{
    spCredentials* credentials = static_cast<spCredentials*>(data);
    mem_deref(credentials->user);
    if (credentials->password)
        std::memset(credentials->password, 0, std::strlen(credentials->password));
    mem_deref(credentials->password);
}

enum
{
    MAX_ATTEMPTS = 8,           // a call or query never bounces between proxies for ever
    MAX_RETRY_DELAY_MS = 300000 // a failing registration is tried at least every 5 minutes
};
} // namespace

spSipTask::spSipTask(spSipAgent& agent, int id, const spTaskSetup& setup)
    : spEngineTask(id), m_agent(agent), m_setup(setup),
      m_proxy(id, setup.proxy_callback, setup.context)
{
    tmr_init(&m_failover);
    tmr_init(&m_retry);
    spCredentials* credentials =
        static_cast<spCredentials*>(mem_zalloc(sizeof(spCredentials), &DestroyCredentials));
    // If either copy fails the object is released and m_credentials stays null, so OnAuth answers
    // ENOMEM.
    if (credentials && (str_dup(&credentials->user, setup.user.c_str()) != 0 ||
                        str_dup(&credentials->password, setup.password.c_str()) != 0))
        credentials = static_cast<spCredentials*>(mem_deref(credentials));
    m_credentials = credentials;
}

spSipTask::~spSipTask()
{
    // Both timers are cancelled so neither fires into a destroyed task.
    tmr_cancel(&m_failover);
    tmr_cancel(&m_retry);
    mem_deref(m_credentials);
}

void spSipTask::Begin()
{
    // The callback is first asked with the port of the stack chosen for no particular host.
    const int verdict = m_proxy.AskFirst(m_agent.StackToward(nullptr, 0)->Port());
    if (verdict == ProxyCallback_OK)
        Go();
    else if (verdict == ProxyCallback_RetryLater && m_proxy.HasProxy())
        ScheduleRetry();
    else if (IsRegistration())
    {
        // The registration is reported failed and asked for again later.
        OnAttemptFailed(NoProxy());
        ScheduleRetry();
    }
    else
        Fail(NoProxy());
}

spSipOutcome spSipTask::NoProxy() const
{
    spSipOutcome outcome = spSipOutcome::Unreachable();
    outcome.reason = "No SIP proxy";
    m_agent.Log().Print("id %d: no SIP proxy", Id());
    return outcome;
}

void spSipTask::Go()
{
    m_stack = m_agent.StackToward(m_proxy.Host(), m_proxy.Port());
    // Every attempt counts, including one that could not be sent.
    ++m_attempts;
    // No stack toward the proxy counts as a send failure, which From maps to 503.
    const int err = m_stack ? Attempt(*m_stack) : EADDRNOTAVAIL;
    if (err)
    {
        m_agent.Log().Print("id %d: request through %s not sent (%d)", Id(),
                            m_proxy.HostPort().c_str(), err);
        AttemptFailed(spSipOutcome::From(err, nullptr));
        return;
    }
    StartFailoverTimer();
}

void spSipTask::StartFailoverTimer()
{
    tmr_start(&m_failover, static_cast<uint64_t>(m_agent.FailoverMs()),
              &spSipTask::OnFailoverTimeout, this);
}

void spSipTask::StopTimers()
{
    tmr_cancel(&m_failover);
    tmr_cancel(&m_retry);
}

void spSipTask::OnFailoverTimeout(void* arg)
{
    // runs on: engine thread
    spSipTask* task = static_cast<spSipTask*>(arg);
    task->m_agent.Log().Print("id %d: no answer from %s in time", task->Id(),
                              task->m_proxy.HostPort().c_str());
    // The stale transaction is dropped first, so it cannot report again after another proxy is
    // tried.
    task->AbandonAttempt();
    task->AttemptFailed(spSipOutcome::Timeout());
}

void spSipTask::AttemptFailed(const spSipOutcome& outcome)
{
    tmr_cancel(&m_failover);
    OnAttemptFailed(outcome);
    // Registrations have no attempt limit; other requests fail after MAX_ATTEMPTS attempts counted
    // by Go until ResetRetryDelay clears them.
    if (!IsRegistration() && m_attempts >= MAX_ATTEMPTS)
    {
        Fail(outcome);
        return;
    }
    // Port 0 is passed when no stack was found.
    const int verdict = m_proxy.AskAfterFailure(outcome, m_stack ? m_stack->Port() : 0);
    if (verdict == ProxyCallback_OK)
        // The next attempt starts from the loop, outside the failed transaction's handler.
        tmr_start(&m_retry, 0, &spSipTask::OnRetry, this);
    else if ((verdict == ProxyCallback_RetryLater && m_proxy.HasProxy()) || IsRegistration())
        // The registration keeps being tried, through the program's next choice.
        ScheduleRetry();
    else
        Fail(outcome);
}

void spSipTask::ScheduleRetry()
{
    // The first delay is RegisterRetryMs(), then each doubles up to 300000 ms: starting at 60000
    // the delays run 60000, 120000, 240000, 300000, 300000.
    m_retry_delay_ms = m_retry_delay_ms == 0
                           ? m_agent.RegisterRetryMs()
                           : std::min(2 * m_retry_delay_ms, static_cast<int>(MAX_RETRY_DELAY_MS));
    m_agent.Log().Print("id %d: next try through %s in %d ms", Id(), m_proxy.HostPort().c_str(),
                        m_retry_delay_ms);
    tmr_start(&m_retry, static_cast<uint64_t>(m_retry_delay_ms), &spSipTask::OnRetry, this);
}

void spSipTask::ResetRetryDelay()
{
    m_retry_delay_ms = 0;
    // Clears the attempt count too, so a working request gets MAX_ATTEMPTS again.
    m_attempts = 0;
}

// Fires for both the delayed retry and the zero-delay one AttemptFailed starts after an OK
// verdict.
void spSipTask::OnRetry(void* arg)
{
    // runs on: engine thread
    spSipTask* task = static_cast<spSipTask*>(arg);
    // Without a proxy yet, the program is asked again.
    if (task->m_proxy.HasProxy())
        task->Go();
    else
        task->AttemptFailed(task->NoProxy());
}

int spSipTask::OnAuth(char** user, char** password, const char*, void* arg)
{
    // runs on: engine thread
    const spCredentials* credentials = static_cast<const spCredentials*>(arg);
    // Null when the constructor could not copy the credentials.
    if (!credentials)
        return ENOMEM;
    // A failed copy of the user stops before the password is copied; the errno is returned to
    // libre.
    int err = str_dup(user, credentials->user);
    if (!err)
        err = str_dup(password, credentials->password);
    return err;
}

std::string spSipTask::DomainOf() const
{
    return m_proxy.HostPort();
}

std::string spSipTask::AccountUri() const
{
    // The user part is percent-escaped: user "a b" gives "sip:a%20b@" followed by the proxy's
    // HostPort().
    return "sip:" + spEscapeUserPart(m_setup.user) + "@" + DomainOf();
}
