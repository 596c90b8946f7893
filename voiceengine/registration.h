// The SIP registration of the account: REGISTER with digest authentication and the given
// expiry, refreshed by libre; a failure frees the registration, asks the program for the next
// proxy and tries again later.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/sip_task.h"

class spRegistration : public spSipTask
{
public:
    spRegistration(spSipAgent& agent, int id, const spTaskSetup& setup, int expires,
                   const std::string& required_extension);
    // Sends the un-REGISTER when registered (libre finishes it in the background).
    ~spRegistration() override;

    void Start();
    int State() const override { return m_state; }
    int Hangup() override { return Unregister(); }
    bool IsRegistration() const override { return true; }
    // Ends the registration; the program hears QVE_UNREGISTERED.
    int Unregister();

private:
    int Attempt(spSipStack& stack) override;
    void AbandonAttempt() override;
    void OnAttemptFailed(const spSipOutcome& outcome) override;
    void Fail(const spSipOutcome& outcome) override;
    static void OnResponse(int err, const struct sip_msg* msg, void* arg);

    int m_expires;
    std::string m_required_extension;
    struct sipreg* m_registration = nullptr;
    int m_state = QVE_CALL_STAT_TRYING;
};
