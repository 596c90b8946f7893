// A call offered to us.
#include "voiceengine/incoming_call.h"

#include "voiceengine/engine_log.h"
#include "voiceengine/sip_agent.h"
#include "voiceengine/sip_message.h"

#include <cerrno>

// Codes without a case here, such as 404, answer "Rejected".
const char* spSipReasonPhrase(int sip_code)
{
    switch (sip_code)
    {
    case 480:
        return "Temporarily Unavailable";
    case 486:
        return "Busy Here";
    case 487:
        return "Request Terminated";
    case 488:
        return "Not Acceptable Here";
    case 603:
        return "Decline";
    default:
        return "Rejected";
    }
}

namespace
{
std::string Unquoted(std::string text)
{
    // Only quotes that wrap the whole text are removed: "\"Desk\"" gives Desk. A lone quote
    // character stays as it is.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// Everything the listener's record needs, owned.
struct spIncomingCallData
{
    // The strings are owned, so the queued notification never points into the SIP message it was
    // built from.
    std::string source_address, caller_name, caller_id, caller_ip;
    int register_call_id = 0, response_timeout = 0;
};
} // namespace

spIncomingCall::spIncomingCall(spSipAgent& agent, int id, spSipStack& stack)
    : spEngineTask(id), m_agent(agent), m_stack(stack)
{
    // The timer is set up here so that the destructor's tmr_cancel is valid even when Offer never
    // started it.
    tmr_init(&m_timeout);
}

spIncomingCall::~spIncomingCall()
{
    tmr_cancel(&m_timeout);
    m_session = static_cast<struct sipsess*>(mem_deref(m_session)); // 486 if still ringing
}

void spIncomingCall::Offer(const struct sip_msg* msg)
{
    std::string called = spPlText(msg->uri.user);
    // When the request URI has no user part, "softphone" is passed to sipsess_accept in its place.
    if (called.empty())
        called = "softphone";
    // The caller gets 180 Ringing at once. OnOffer and OnClose are registered with this object as
    // their argument.
    const int err = sipsess_accept(&m_session, m_stack.Sessions(), msg, 180, "Ringing",
                                   called.c_str(), "application/sdp", nullptr, nullptr, nullptr,
                                   false, &spIncomingCall::OnOffer, nullptr, nullptr, nullptr,
                                   nullptr, &spIncomingCall::OnClose, this, nullptr);
    if (err)
    {
        // When accept fails, the caller gets 500 and the task retires without any notification,
        // since the program was never offered the call.
        sip_treply(nullptr, m_stack.Sip(), msg, 500, "Server Internal Error");
        m_ended = true;
        m_agent.Retire(this, QVE_CALL_STAT_ENDED);
        return;
    }
    spIncomingCallData data;
    data.source_address = spPlText(msg->from.auri);
    data.caller_name = Unquoted(spPlText(msg->from.dname));
    data.caller_id = spPlText(msg->from.uri.user);
    // When sa_ntop fails, the buffer keeps its empty text, so caller_ip is empty.
    char ip[64] = "";
    sa_ntop(&msg->src, ip, sizeof(ip));
    data.caller_ip = ip;
    data.register_call_id = m_agent.RegistrationId();
    data.response_timeout = m_agent.IncomingTimeoutS();
    const int id = Id();
    m_agent.Log().Print("id %d: incoming call from \"%s\"", id, data.source_address.c_str());
    // The lambda captures data by value, so the info record's pointers point into the copy that
    // the notification owns.
    m_agent.Notify(
        [id, data](spEngineListener& listener)
        {
            spIncomingCallInfo info{};
            info.source_address = data.source_address.c_str();
            info.caller_name = data.caller_name.c_str();
            info.caller_id = data.caller_id.c_str();
            info.caller_ip = data.caller_ip.c_str();
            info.register_call_id = data.register_call_id;
            info.response_timeout = data.response_timeout;
            listener.OnIncomingCall(id, &info);
        });
    // Seconds become milliseconds: a timeout of 30 fires OnTimeout after 30000 ms, which rejects
    // the call with 480.
    tmr_start(&m_timeout, static_cast<uint64_t>(data.response_timeout) * 1000,
              &spIncomingCall::OnTimeout, this);
}

int spIncomingCall::Reject(int sip_code)
{
    // A call already ended by a cancel, a timeout or an earlier reject answers an error instead of
    // a second final answer.
    if (m_ended)
        return QVE_INCORRECT_CALL_STATE;
    // Codes outside the final range become 486: 200 or 700 both give "Busy Here".
    if (sip_code < 300 || sip_code > 699)
        sip_code = 486;
    sipsess_reject(m_session, static_cast<uint16_t>(sip_code), spSipReasonPhrase(sip_code),
                   nullptr);
    // The answer is sent before End releases the session; End then reports the same code and
    // phrase to the program.
    End(sip_code, spSipReasonPhrase(sip_code));
    return QVE_SUCCESS;
}

void spIncomingCall::End(int sip_code, const std::string& reason)
{
    // This guard stops a second close, such as a CANCEL after the timeout, from notifying or
    // retiring twice.
    if (m_ended)
        return;
    m_ended = true;
    tmr_cancel(&m_timeout);
    m_state = QVE_CALL_STAT_ENDED;
    m_agent.NotifyStatus(Id(), QVE_CALL_STAT_ENDED, sip_code, reason);
    m_session = static_cast<struct sipsess*>(mem_deref(m_session));
    // Retire is the last step, and nothing of this object is used after it.
    m_agent.Retire(this, QVE_CALL_STAT_ENDED);
}

void spIncomingCall::OnClose(int, const struct sip_msg*, void* arg)
{
    // runs on: engine thread; the caller cancelled
    static_cast<spIncomingCall*>(arg)->End(487, "Request Terminated");
}

// This task takes no SDP offer while ringing; the session is answered with ENOSYS.
int spIncomingCall::OnOffer(struct mbuf**, const struct sip_msg*, void*)
{
    // runs on: engine thread
    return ENOSYS;
}

// Nobody took the call in time, so it is rejected with 480 Temporarily Unavailable through the
// same path as the program's reject.
void spIncomingCall::OnTimeout(void* arg)
{
    // runs on: engine thread
    static_cast<spIncomingCall*>(arg)->Reject(480);
}
