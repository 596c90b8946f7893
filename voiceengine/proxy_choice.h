// The program's choice of SIP proxy for one request: asked before the request (state 0) and
// after each failure with the final SIP code, through the proxy callback it handed over.
// runs on: engine thread
#pragma once

#include "engine/engine_contract.h"
#include "voiceengine/sip_message.h"

#include <string>

class spProxyChoice
{
public:
    enum
    {
        HOST_BUFFER_SIZE = 256
    };

    spProxyChoice(int id, QVE_ProxyCallback callback, void* context);

    // The first question; ProxyCallback_OK when a usable proxy was given.
    int AskFirst(int our_sip_port);
    // After a failure: ProxyCallback_OK (try that proxy now), ProxyCallback_RetryLater (try the
    // proxy then held later) or ProxyCallback_Failed (give up).
    int AskAfterFailure(const spSipOutcome& failure, int our_sip_port);

    bool HasProxy() const;
    const char* Host() const { return m_host; }
    int Port() const { return m_port; }
    // "sip:host:port", the route to the proxy; "host:port" for URIs.
    std::string RouteUri() const;
    std::string HostPort() const;

private:
    int Ask(int sip_code, const char* reason, const spSipWarning* warning, int our_sip_port);

    int m_id;
    QVE_ProxyCallback m_callback;
    void* m_context;
    int m_state = 0; // the callback's own counter
    char m_host[HOST_BUFFER_SIZE] = {};
    int m_port = 0;
};

// True for a host name, an IPv4 address or an IPv6 address (bare or in brackets): text that
// can stand as the host of a SIP URI without escaping.
bool spIsUsableHost(const char* host);
