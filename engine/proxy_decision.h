// The choice of SIP proxy for the engine's requests: which proxy, and when to fail over.
// Pure logic on the two configured proxies (no window headers), safe on any thread.
#pragma once

#include <atomic>
#include <functional>
#include <wx/string.h>

// One configured proxy.
struct spProxyEntry
{
    bool enabled = false;
    wxString host; // trimmed
    int port = 0;
};

// Reads the proxy of an index (0: the default proxy, 1: the backup) when asked.
using spProxyReader = std::function<spProxyEntry(int index)>;

// Switches the index first when do_switch is set, then answers the current proxy: true when
// it is enabled, its host is not empty and at most longest bytes (UTF-8), and the port is 1 to
// 65535. host and port are empty and 0 unless that proxy is enabled.
bool spSelectProxy(const spProxyReader& read, std::atomic<int>& index, bool do_switch, int longest,
                   wxString& host, int& port);

// What the proxy callback answers the engine.
struct spProxyAnswer
{
    int result = 0;           // ProxyCallback_Failed, _OK or _RetryLater
    bool proxy_valid = false; // host and port are to be written into the engine's buffers
    wxString host;
    int port = 0;
    bool post_result = false; // a registration failed: tell the GUI thread
};

// The callback's decision for one question from the engine. state is the engine's counter for
// the request (0 on its first question); is_registration: the request is our registration.
// Calls and balance queries get one fail-over to the other proxy, only on 408, 500, 503 or 504;
// the registration alternates between the proxies on every failure and is retried later.
spProxyAnswer spDecideProxy(const spProxyReader& read, std::atomic<int>& index, int& state,
                            bool is_registration, int sip_code, int longest);
