// SIP message reading.
#include "voiceengine/sip_message.h"

#include <cerrno>

std::string spPlText(const struct pl& text)
{
    return text.p ? std::string(text.p, text.l) : std::string();
}

std::string spHeaderText(const struct sip_msg* msg, const char* name)
{
    const struct sip_hdr* header = msg ? sip_msg_xhdr(msg, name) : nullptr;
    return header ? spPlText(header->val) : std::string();
}

std::string spBodyText(const struct sip_msg* msg)
{
    if (!msg || !msg->mb)
        return std::string();
    return std::string(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb));
}

spSipOutcome spSipOutcome::Timeout()
{
    spSipOutcome outcome;
    outcome.code = 408;
    outcome.reason = "Request Timeout";
    return outcome;
}

spSipOutcome spSipOutcome::Unreachable()
{
    spSipOutcome outcome;
    outcome.code = 503;
    outcome.reason = "Service Unavailable";
    return outcome;
}

spSipOutcome spSipOutcome::From(int err, const struct sip_msg* msg)
{
    if (err == ETIMEDOUT)
        return Timeout();
    if (err || !msg)
        return Unreachable();
    spSipOutcome outcome;
    outcome.code = msg->scode;
    outcome.reason = spPlText(msg->reason);
    if (outcome.code == 401 || outcome.code == 407)
    {
        // Challenged again after our credentials: the password was refused.
        outcome.code = 403;
        outcome.reason = "Forbidden";
    }
    outcome.warning = spParseWarning(spHeaderText(msg, "Warning"));
    return outcome;
}
