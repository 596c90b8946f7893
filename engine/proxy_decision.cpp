// The choice of SIP proxy for the engine's requests.
#include "engine/proxy_decision.h"

#include "engine/engine_contract.h"

bool spSelectProxy(const spProxyReader& read, std::atomic<int>& index, bool do_switch, int longest,
                   wxString& host, int& port)
{
    if (do_switch)
        index.fetch_xor(1);
    host.clear();
    port = 0;
    const spProxyEntry proxy = read(index.load() & 1);
    if (proxy.enabled)
    {
        host = proxy.host;
        port = proxy.port;
    }
    return !host.empty() && static_cast<int>(host.utf8_str().length()) <= longest && port >= 1 &&
           port <= 65535;
}

namespace
{
// A failure a proxy may have caused: a timeout or a server error.
bool IsFailOverCode(int sip_code)
{
    return sip_code == 408 || sip_code == 500 || sip_code == 503 || sip_code == 504;
}
} // namespace

spProxyAnswer spDecideProxy(const spProxyReader& read, std::atomic<int>& index, int& state,
                            bool is_registration, int sip_code, int longest)
{
    spProxyAnswer answer;
    answer.result = ProxyCallback_Failed;
    if (state == 0)
    {
        // The first question: the current proxy, else the other one (the index stays switched).
        state = 1;
        answer.proxy_valid = spSelectProxy(read, index, false, longest, answer.host, answer.port) ||
                             spSelectProxy(read, index, true, longest, answer.host, answer.port);
    }
    else if (is_registration)
    {
        // The state stays, so that every further failure of the registration switches again.
        answer.post_result = true;
        answer.result = ProxyCallback_RetryLater;
        answer.proxy_valid = spSelectProxy(read, index, true, longest, answer.host, answer.port);
        return answer;
    }
    else if (state == 1)
    {
        state = 2;
        if (IsFailOverCode(sip_code))
            answer.proxy_valid =
                spSelectProxy(read, index, true, longest, answer.host, answer.port);
    }
    if (answer.proxy_valid)
        answer.result = ProxyCallback_OK;
    return answer;
}
