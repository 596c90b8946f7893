// The proxy callback's answers.
#include "voiceengine/proxy_choice.h"

#include <cctype>
#include <cstring>

bool spIsUsableHost(const char* host)
{
    if (!host || !*host)
        return false;
    // Letters and digits follow isalnum on unsigned bytes; any other byte but . - : [ ] makes the
    // host unusable.
    for (const char* p = host; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
            return false;
    }
    return true;
}

spProxyChoice::spProxyChoice(int id, QVE_ProxyCallback callback, void* context)
    : m_id(id), m_callback(callback), m_context(context)
{
}

bool spProxyChoice::HasProxy() const
{
    // A port outside 1..65535, including the initial 0, or an unusable host means no proxy.
    return spIsUsableHost(m_host) && m_port >= 1 && m_port <= 65535;
}

int spProxyChoice::Ask(int sip_code, const char* reason, const spSipWarning* warning,
                       int our_sip_port)
{
    if (!m_callback)
        return ProxyCallback_Failed;
    // m_host, m_port and m_state go to the callback to fill; m_state keeps its counter from one
    // ask to the next.
    const int verdict = m_callback(m_id, sip_code, reason, warning ? warning->code : 0,
                                   warning ? warning->agent.c_str() : nullptr,
                                   warning ? warning->text.c_str() : nullptr, m_host,
                                   HOST_BUFFER_SIZE, &m_port, &our_sip_port, m_context, &m_state);
    // Terminates the host even when the callback filled all of the buffer.
    m_host[HOST_BUFFER_SIZE - 1] = '\0';
    // An OK with no usable host or port turns into a failure, and any answer but OK or RetryLater
    // does too.
    if (verdict == ProxyCallback_OK && !HasProxy())
        return ProxyCallback_Failed;
    if (verdict != ProxyCallback_OK && verdict != ProxyCallback_RetryLater)
        return ProxyCallback_Failed;
    return verdict;
}

int spProxyChoice::AskFirst(int our_sip_port)
{
    return Ask(0, nullptr, nullptr, our_sip_port);
}

int spProxyChoice::AskAfterFailure(const spSipOutcome& failure, int our_sip_port)
{
    return Ask(failure.code, failure.reason.c_str(), &failure.warning, our_sip_port);
}

std::string spProxyChoice::HostPort() const
{
    std::string host = m_host;
    // A bare IPv6 host gets brackets so the port's colon stays apart: host h1:h2 and port 5060
    // give [h1:h2]:5060.
    if (host.find(':') != std::string::npos && host[0] != '[')
        host = "[" + host + "]";
    return host + ":" + std::to_string(m_port);
}

std::string spProxyChoice::RouteUri() const
{
    return "sip:" + HostPort(); // libre marks it as a loose route (";lr")
}
