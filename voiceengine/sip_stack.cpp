// A SIP instance bound to one local address.
#include "voiceengine/sip_stack.h"

#include <cerrno>
#include <cstdlib>

namespace
{
enum
{
    CLIENT_TRANSACTION_BUCKETS = 32,
    SERVER_TRANSACTION_BUCKETS = 32,
    CONNECTION_BUCKETS = 8,
    SESSION_BUCKETS = 32
};
} // namespace

spSipStack::~spSipStack()
{
    m_on_closed = nullptr;
    ReleaseListeners();
    m_sessions = static_cast<struct sipsess_sock*>(mem_deref(m_sessions));
    if (!m_sip)
        return;
    if (!m_closing)
    {
        m_closing = true;
        sip_close(m_sip, false); // gives up our reference
    }
    if (!m_closed)
        sip_close(m_sip, true); // ends every transaction, so that their owners let go
    // Once idle, libre keeps one last reference for us.
    if (m_closed)
        mem_deref(m_sip);
    m_sip = nullptr;
}

int spSipStack::Open(const struct sa& ip, uint16_t min_port, uint16_t max_port,
                     const char* user_agent, struct dnsc* dns)
{
    int err = sip_alloc(&m_sip, dns, CLIENT_TRANSACTION_BUCKETS, SERVER_TRANSACTION_BUCKETS,
                        CONNECTION_BUCKETS, user_agent && *user_agent ? user_agent : nullptr,
                        &spSipStack::OnExit, this);
    if (err)
        return err;
    sip_set_trace_handler(m_sip, &spSipStack::OnTrace);

    // Ports of the range in turn, from a random start, so that several engines on one host
    // do not all queue up for the first port.
    const unsigned span = max_port >= min_port ? max_port - min_port + 1u : 1u;
    const unsigned first = min_port == 0 ? 0 : static_cast<unsigned>(std::rand()) % span;
    err = EADDRINUSE;
    for (unsigned i = 0; i < span && err; ++i)
    {
        struct sa local = ip;
        sa_set_port(&local,
                    min_port == 0 ? 0 : static_cast<uint16_t>(min_port + (first + i) % span));
        err = sip_transp_add(m_sip, SIP_TRANSP_UDP, &local);
        if (err && err != EADDRINUSE && err != EACCES)
            return err;
    }
    if (err)
        return EADDRINUSE;
    if (sip_transp_laddr(m_sip, &m_local, SIP_TRANSP_UDP, nullptr) != 0)
        m_local = ip;
    // Listeners are asked in the order they were added: ours sees each request first.
    err = sip_listen(&m_requests, m_sip, true, &spSipStack::OnRequest, this);
    if (!err)
        err = sipsess_listen(&m_sessions, m_sip, SESSION_BUCKETS, &spSipStack::OnConnect, this);
    if (!err)
        err = sip_listen(&m_leftovers, m_sip, true, &spSipStack::OnLeftoverRequest, this);
    if (!err)
        err = sip_listen(&m_responses, m_sip, false, &spSipStack::OnStrayResponse, this);
    return err;
}

void spSipStack::ReleaseListeners()
{
    m_requests = static_cast<struct sip_lsnr*>(mem_deref(m_requests));
    m_leftovers = static_cast<struct sip_lsnr*>(mem_deref(m_leftovers));
    m_responses = static_cast<struct sip_lsnr*>(mem_deref(m_responses));
}

void spSipStack::Close(bool force, std::function<void()> closed)
{
    if (m_closed)
    {
        if (closed)
            closed();
        return;
    }
    if (closed)
        m_on_closed = std::move(closed);
    if (!m_closing)
    {
        m_closing = true;
        ReleaseListeners();
        // Sessions hold the socket until their CANCEL or BYE is answered.
        m_sessions = static_cast<struct sipsess_sock*>(mem_deref(m_sessions));
        sip_close(m_sip, false); // gives up our reference; OnExit follows when idle
    }
    if (force && !m_closed)
        sip_close(m_sip, true);
}

void spSipStack::OnExit(void* arg)
{
    // runs on: engine thread
    spSipStack* stack = static_cast<spSipStack*>(arg);
    stack->m_closed = true;
    if (stack->m_on_closed)
    {
        std::function<void()> closed = std::move(stack->m_on_closed);
        closed();
    }
}

void spSipStack::OnTrace(bool sent, enum sip_transp, const struct sa* src, const struct sa* dst,
                         const uint8_t* data, size_t size, void* arg)
{
    // runs on: engine thread
    static_cast<spSipStack*>(arg)->m_owner.OnSipTraffic(sent, src, dst, data, size);
}

void spSipStack::OnConnect(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    spSipStack* stack = static_cast<spSipStack*>(arg);
    stack->m_owner.OnIncomingInvite(*stack, msg);
}

bool spSipStack::OnRequest(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread
    spSipStack* stack = static_cast<spSipStack*>(arg);
    return stack->m_owner.OnRequest(*stack, msg);
}

bool spSipStack::OnLeftoverRequest(const struct sip_msg* msg, void* arg)
{
    // runs on: engine thread; stateless, as libre's own last answer would be
    struct sip* sip = static_cast<spSipStack*>(arg)->m_sip;
    if (!pl_strcmp(&msg->met, "ACK"))
        return true;
    if (!pl_strcmp(&msg->met, "CANCEL"))
        sip_reply(sip, msg, 481, "Call/Transaction Does Not Exist");
    else
        sip_replyf(sip, msg, 501, "Not Implemented", "Allow: %s\r\nContent-Length: 0\r\n\r\n",
                   SP_SIP_ALLOW);
    return true;
}

bool spSipStack::OnStrayResponse(const struct sip_msg*, void*)
{
    // runs on: engine thread
    return true;
}
