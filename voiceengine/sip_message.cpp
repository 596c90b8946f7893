// SIP message reading.
#include "voiceengine/sip_message.h"

#include <cctype>
#include <cerrno>

std::string spPlText(const struct pl& text)
{
    // A pl with a null pointer gives an empty string rather than being read.
    return text.p ? std::string(text.p, text.l) : std::string();
}

std::string spHeaderText(const struct sip_msg* msg, const char* name)
{
    const struct sip_hdr* header = msg ? sip_msg_xhdr(msg, name) : nullptr;
    return header ? spPlText(header->val) : std::string();
}

std::string spBodyText(const struct sip_msg* msg)
{
    // The body is the bytes left from the buffer's current position; no message or no buffer gives
    // empty.
    if (!msg || !msg->mb)
        return std::string();
    return std::string(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb));
}

namespace
{
// True when `text` is digits alone that read as at most `highest`.
bool IsNumberUpTo(const struct pl& text, unsigned long long highest)
{
    // Over 20 digits is refused at once, and the per-digit check against `highest` stops before
    // the value can overflow: "256" with highest 255 fails at its third digit.
    if (!text.p || text.l == 0 || text.l > 20)
        return false;
    unsigned long long value = 0;
    for (size_t i = 0; i < text.l; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text.p[i])))
            return false;
        value = value * 10 + static_cast<unsigned>(text.p[i] - '0');
        if (value > highest)
            return false;
    }
    return true;
}

// "number method" of a CSeq header, the number below 2**31 and the method the request's own
// (RFC 3261 section 8.1.1.5).
bool IsGoodCSeq(const struct sip_msg* msg)
{
    const struct sip_hdr* header = sip_msg_hdr(msg, SIP_HDR_CSEQ);
    if (!header || !header->val.p)
        return false;
    // Splits the value into leading digits and a trailing method with blanks trimmed: "42 INVITE"
    // gives number 42 and name INVITE.
    const char* p = header->val.p;
    const char* end = p + header->val.l;
    const char* digits_end = p;
    while (digits_end < end && std::isdigit(static_cast<unsigned char>(*digits_end)))
        ++digits_end;
    const struct pl number = {p, static_cast<size_t>(digits_end - p)};
    const char* method = digits_end;
    while (method < end && (*method == ' ' || *method == '\t'))
        ++method;
    const char* method_end = end;
    while (method_end > method && (method_end[-1] == ' ' || method_end[-1] == '\t'))
        --method_end;
    const struct pl name = {method, static_cast<size_t>(method_end - method)};
    // At least one blank must separate number and method, so "42INVITE" fails; an empty number
    // fails in IsNumberUpTo.
    return method > digits_end && IsNumberUpTo(number, 0x7fffffffULL) &&
           pl_cmp(&name, &msg->met) == 0;
}
} // namespace

// Checks run in a fixed order and the first failing header is named, so a request missing both Via
// and Call-ID reports Via.
std::string spRequestFault(const struct sip_msg* msg)
{
    if (!pl_isset(&msg->via.sentby))
        return "Via";
    if (!pl_isset(&msg->callid))
        return "Call-ID";
    if (!pl_isset(&msg->from.auri) || !pl_isset(&msg->to.auri))
        return !pl_isset(&msg->from.auri) ? "From" : "To";
    if (!IsGoodCSeq(msg))
        return "CSeq";
    if (pl_isset(&msg->maxfwd) && !IsNumberUpTo(msg->maxfwd, 255))
        return "Max-Forwards";
    // Content-Length is also refused when it claims more bytes than the body holds.
    if (pl_isset(&msg->clen) &&
        (!IsNumberUpTo(msg->clen, 65535) || pl_u32(&msg->clen) > mbuf_get_left(msg->mb)))
        return "Content-Length";
    if (pl_isset(&msg->expires) && !IsNumberUpTo(msg->expires, 0xffffffffULL))
        return "Expires";
    return std::string();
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
    // A timeout is told apart before any other error, which all become 503.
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
    // A missing Warning header parses from empty text and leaves the warning at its defaults.
    outcome.warning = spParseWarning(spHeaderText(msg, "Warning"));
    return outcome;
}
