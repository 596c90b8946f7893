// Reading libre's SIP messages: header texts, bodies, and the outcome of a failed request
// as the program sees it (SIP code, reason, warning).
// runs on: engine thread
#pragma once

#include "voiceengine/re_include.h"
#include "voiceengine/sip_text.h"

#include <string>

std::string spPlText(const struct pl& text);
// The value of the first header called `name`, or empty.
std::string spHeaderText(const struct sip_msg* msg, const char* name);
std::string spBodyText(const struct sip_msg* msg);
// What makes a request one a user agent refuses with 400 (RFC 3261 section 8.1.1, the scalar
// limits of RFC 4475 section 3.1.2): the header missing or out of range, or empty when the
// request is whole.
std::string spRequestFault(const struct sip_msg* msg);

// A request's end as reported to the program.
struct spSipOutcome
{
    int code = 0;
    std::string reason;
    spSipWarning warning;

    // A final answer or a transport error: a transaction timeout is 408, any other error
    // (transport, name lookup) 503, a challenge that survived our credentials 403.
    static spSipOutcome From(int err, const struct sip_msg* msg);
    static spSipOutcome Timeout();
    static spSipOutcome Unreachable();
};
