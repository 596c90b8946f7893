// One SIP stack of the engine: libre's SIP instance with a UDP transport bound to one local
// address, and its session socket for INVITE dialogs. The engine keeps one stack per local
// address it sends from, so that Via and Contact always name a reachable address.
// runs on: engine thread (every member)
#pragma once

#include "voiceengine/re_include.h"

#include <functional>

// The methods the engine's user agent takes (the Allow header, RFC 3261 section 20.5).
constexpr const char SP_SIP_ALLOW[] = "INVITE, ACK, CANCEL, BYE, OPTIONS";

class spSipStack
{
public:
    // What the stack reports to its owner.
    class Owner
    {
    public:
        // A SIP message sent (`sent`) or received, as it travels.
        virtual void OnSipTraffic(bool sent, const struct sa* src, const struct sa* dst,
                                  const uint8_t* data, size_t size) = 0;
        // A request arrived, before the session layer sees it; true when it has been
        // answered here and goes no further.
        virtual bool OnRequest(spSipStack& stack, const struct sip_msg* msg) = 0;
        // A new INVITE (not part of a dialog) arrived.
        virtual void OnIncomingInvite(spSipStack& stack, const struct sip_msg* msg) = 0;

    protected:
        ~Owner() = default;
    };

    explicit spSipStack(Owner& owner) : m_owner(owner) {}
    spSipStack(const spSipStack&) = delete;
    spSipStack& operator=(const spSipStack&) = delete;
    // Frees at once whatever is left (after Close, or without it at a forced stop).
    ~spSipStack();

    // Binds the UDP transport on `ip` at a free port of [min_port, max_port] (0, 0: any port
    // the system gives). 0, EADDRINUSE when no port of the range is free, or another errno.
    int Open(const struct sa& ip, uint16_t min_port, uint16_t max_port, const char* user_agent,
             struct dnsc* dns);

    // Starts a polite close: open transactions finish (at most SIP's own timeouts) and
    // `closed` is called once the stack is idle. Close(true) ends every transaction now.
    void Close(bool force, std::function<void()> closed);
    bool IsClosed() const { return m_closed; }

    struct sip* Sip() const { return m_sip; }
    struct sipsess_sock* Sessions() const { return m_sessions; }
    const struct sa& Local() const { return m_local; }
    uint16_t Port() const { return sa_port(&m_local); }

private:
    static void OnExit(void* arg);
    static void OnTrace(bool sent, enum sip_transp tp, const struct sa* src, const struct sa* dst,
                        const uint8_t* data, size_t size, void* arg);
    static void OnConnect(const struct sip_msg* msg, void* arg);
    static bool OnRequest(const struct sip_msg* msg, void* arg);
    // What nobody else took: requests are refused and stray responses dropped here, quietly
    // (libre would print a line on standard error for each).
    static bool OnLeftoverRequest(const struct sip_msg* msg, void* arg);
    static bool OnStrayResponse(const struct sip_msg* msg, void* arg);
    void ReleaseListeners();

    Owner& m_owner;
    struct sip* m_sip = nullptr;
    struct sipsess_sock* m_sessions = nullptr;
    struct sip_lsnr* m_requests = nullptr;  // ahead of the session layer's own listener
    struct sip_lsnr* m_leftovers = nullptr; // after it
    struct sip_lsnr* m_responses = nullptr;
    struct sa m_local
    {
    };
    bool m_closing = false;
    bool m_closed = false;
    std::function<void()> m_on_closed;
};
