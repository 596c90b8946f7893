// What the engine's outgoing requests share: the user's credentials, the proxy chosen by the
// program's callback, a fail-over timer shorter than SIP's own, and the retry of a request on
// the proxy the callback names after a failure.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/engine_task.h"
#include "voiceengine/proxy_choice.h"
#include "voiceengine/re_include.h"

#include <string>

class spSipAgent;
class spSipStack;

// The program's arguments common to every request.
struct spTaskSetup
{
    QVE_ProxyCallback proxy_callback = nullptr;
    void* context = nullptr;
    std::string user, password, display_name;
};

class spSipTask : public spEngineTask
{
public:
    spSipTask(spSipAgent& agent, int id, const spTaskSetup& setup);
    ~spSipTask() override;

protected:
    // Asks for the first proxy and makes the first attempt. Without a proxy a request ends in
    // Fail(); a registration is reported failed and retried later.
    void Begin();
    // Starts one attempt through the current proxy on `stack`; 0 or an errno (counted as a
    // failure of the attempt).
    virtual int Attempt(spSipStack& stack) = 0;
    // Drops the current attempt's transaction (the fail-over timer gave up on it).
    virtual void AbandonAttempt() = 0;
    // The request has failed for good.
    virtual void Fail(const spSipOutcome& outcome) = 0;
    // One attempt failed (before the program is asked for another proxy).
    virtual void OnAttemptFailed(const spSipOutcome&) {}

    // The attempt failed: the program is asked for another proxy.
    void AttemptFailed(const spSipOutcome& outcome);
    // Any answer arrived: the fail-over timer stops for this attempt.
    void AnswerArrived() { tmr_cancel(&m_failover); }
    void StartFailoverTimer();
    // The task is over: no fail-over or retry may fire any more.
    void StopTimers();
    // The next attempt after RetryLater, with a delay that doubles up to a limit.
    void ScheduleRetry();
    // The request has worked: the next failure starts from the first delay again.
    void ResetRetryDelay();

    // libre's digest handler and its argument, the task's user and password in an object of
    // libre's that it keeps as long as it needs (an un-REGISTER or a BYE may be challenged
    // after the task is gone): pass Credentials() with the reference flag set.
    static int OnAuth(char** user, char** password, const char* realm, void* arg);
    void* Credentials() const { return m_credentials; }

    spSipStack* Stack() const { return m_stack; }
    const spProxyChoice& Proxy() const { return m_proxy; }
    // "sip:user@host" of the account at the chosen proxy.
    std::string AccountUri() const;
    std::string DomainOf() const;

    spSipAgent& m_agent;
    spTaskSetup m_setup;

private:
    void Go();
    // The outcome of a request that has no proxy to go through (logged).
    spSipOutcome NoProxy() const;
    static void OnFailoverTimeout(void* arg);
    static void OnRetry(void* arg);

    spProxyChoice m_proxy;
    void* m_credentials = nullptr; // libre memory, reference counted
    spSipStack* m_stack = nullptr;
    struct tmr m_failover;
    struct tmr m_retry;
    int m_attempts = 0;
    int m_retry_delay_ms = 0;
};
