// A call offered to us: it rings (180) while the program decides, and ends when the program
// rejects it with a SIP code, the caller cancels, or nobody takes it in time.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/engine_task.h"
#include "voiceengine/re_include.h"

#include <string>

class spSipAgent;
class spSipStack;

class spIncomingCall : public spEngineTask
{
public:
    spIncomingCall(spSipAgent& agent, int id, spSipStack& stack);
    ~spIncomingCall() override;

    // Answers the INVITE with 180 and offers the call to the program.
    void Offer(const struct sip_msg* msg);
    int State() const override { return m_state; }
    int Hangup() override { return Reject(603); }
    bool IsCall() const override { return true; }
    // Ends the call with a final answer of `sip_code` (300 to 699).
    int Reject(int sip_code);

private:
    void End(int sip_code, const std::string& reason);
    static void OnClose(int err, const struct sip_msg* msg, void* arg);
    static int OnOffer(struct mbuf** answer, const struct sip_msg* msg, void* arg);
    static void OnTimeout(void* arg);

    spSipAgent& m_agent;
    spSipStack& m_stack;
    struct sipsess* m_session = nullptr;
    int m_state = QVE_CALL_STAT_RINGING;
    bool m_ended = false;
    struct tmr m_timeout;
};

// The reason phrase of a final SIP code (RFC 3261 section 21), or "Rejected".
const char* spSipReasonPhrase(int sip_code);
