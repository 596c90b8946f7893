// The account balance query, which is also the log-in: an authenticated SIP MESSAGE to
// sip:balance@<proxy>, whose 2xx answer carries the balance as "key=value" lines.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/sip_task.h"

class spBalanceQuery : public spSipTask
{
public:
    spBalanceQuery(spSipAgent& agent, int id, const spTaskSetup& setup);
    ~spBalanceQuery() override;

    void Start();
    int State() const override { return QVE_CALL_STAT_TRYING; }
    // Abandons the query; the program hears QVE_CALL_STAT_ENDED.
    int Hangup() override;

private:
    int Attempt(spSipStack& stack) override;
    int Send();
    void AbandonAttempt() override;
    void Fail(const spSipOutcome& outcome) override;
    void Answered(const struct sip_msg* msg);
    void Finish(int final_state);
    static void OnResponse(int err, const struct sip_msg* msg, void* arg);
    static void OnDeadline(void* arg);

    struct sip_dialog* m_dialog = nullptr;
    struct sip_auth* m_auth = nullptr;
    struct sip_request* m_request = nullptr;
    struct tmr m_deadline;
};
