// The engine's SIP side: stacks, tasks and incoming calls.
#include "voiceengine/sip_agent.h"

#include "platform/audio/audio_server.h"
#include "voiceengine/balance_query.h"
#include "voiceengine/call_media.h"
#include "voiceengine/engine_log.h"
#include "voiceengine/engine_parameters.h"
#include "voiceengine/incoming_call.h"
#include "voiceengine/local_address.h"
#include "voiceengine/outgoing_call.h"
#include "voiceengine/registration.h"
#include "voiceengine/sip_capture.h"
#include "voiceengine/sip_message.h"

#include <cstring>
#include <malloc.h>

namespace
{
enum
{
    DEFAULT_FAILOVER_MS = 8000, // well inside SIP's 32-second transaction timeout
    DEFAULT_REGISTER_RETRY_MS = 5000,
    DEFAULT_INCOMING_TIMEOUT_S = 60,
    DEFAULT_MEDIA_TIMEOUT_S = 30,
    // This is the cap on `m_final_states` that `Retire` enforces.
    MAX_FINAL_STATES = 256,
    // The program takes one call at a time; a few more offers leave it room to decide, and
    // every INVITE past them is turned away at once without any state kept for it.
    MAX_OFFERED_CALLS = 4,
    // A refused call's answer stays with libre until the caller's ACK or SIP's 32-second
    // time-out (timer H); after a burst of this many offered calls, the engine thread's heap is
    // given back once the last of those answers can have gone.
    BURST_OFFERS = 256,
    // This is the wait from a burst's last offered call to `malloc_trim`. It is longer than the
    // 32-second timer H, so every refused answer can have gone by then.
    TRIM_DELAY_MS = 40000,
    // This is the size of the server array that `Open` lets `dns_srv_get` fill.
    DNS_SERVERS = 4
};

// The SIP port range of the program's control port parameters; 0, 0 is automatic.
void SipPortRange(const spEngineParameters& parameters, uint16_t& low, uint16_t& high)
{
    const int min_port = parameters.GetInt(ENGINE_PARAM_CONTROL_PORT_MIN, 0);
    const int max_port = parameters.GetInt(ENGINE_PARAM_CONTROL_PORT_MAX, 0);
    // A minimum outside 1..65535 means automatic, 0 and 0. A maximum that is out of range or below
    // the minimum collapses the range to the minimum alone: min 5060 with max 5000 gives
    // 5060..5060.
    if (min_port <= 0 || min_port > 65535)
    {
        low = high = 0;
        return;
    }
    low = static_cast<uint16_t>(min_port);
    high = static_cast<uint16_t>(max_port >= min_port && max_port <= 65535 ? max_port : min_port);
}

// The address this host sends from by default: toward a documentation address (RFC 5737),
// which needs only a default route; without one, the loopback address.
struct sa DefaultLocalAddress()
{
    sockaddr_storage peer{}, source{};
    sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&peer);
    in->sin_family = AF_INET;
    in->sin_port = htons(9);
    in->sin_addr.s_addr = htonl(0xC0000201); // 192.0.2.1
    struct sa ip;
    // The address is the local source address for that peer, if one is found. No packet needs to
    // reach 192.0.2.1.
    if (spSourceAddressToward(peer, source))
        sa_set_sa(&ip, reinterpret_cast<const sockaddr*>(&source));
    else
        sa_set_str(&ip, "127.0.0.1", 0);
    // The port is cleared because only the address is wanted; each stack picks its own SIP port.
    sa_set_port(&ip, 0);
    return ip;
}

// What a user agent without extensions answers to OPTIONS (RFC 3261 section 11.2).
const char kCapabilities[] = "Accept: application/sdp\r\n"
                             "Accept-Encoding: identity\r\n"
                             "Accept-Language: en\r\n"
                             "Supported: \r\n";

bool CollectHeader(const struct sip_hdr* header, const struct sip_msg*, void* arg)
{
    static_cast<std::vector<std::string>*>(arg)->push_back(spPlText(header->val));
    return false; // on to the next
}

// The option tags the request requires; the engine supports none of them.
std::vector<std::string> RequiredTags(const struct sip_msg* msg)
{
    std::vector<std::string> values;
    // Every Require header's value is gathered and handed to `spOptionTags`. Any tag it returns
    // makes `OnRequest` answer 420.
    sip_msg_hdr_apply(msg, true, SIP_HDR_REQUIRE, &CollectHeader, &values);
    return spOptionTags(values);
}

// The tags are joined with ", ": {"100rel", "timer"} becomes "100rel, timer", and no tags give "".
std::string Joined(const std::vector<std::string>& tags)
{
    std::string text;
    for (const std::string& tag : tags)
        text += (text.empty() ? "" : ", ") + tag;
    return text;
}

// A null address gives ""; otherwise the text is libre's %J form of address and port, cut to 63
// characters.
std::string AddressText(const struct sa* address)
{
    char text[64] = "";
    if (address)
        re_snprintf(text, sizeof(text), "%J", address);
    return text;
}
} // namespace

spSipAgent::spSipAgent(spEngineParameters& parameters, spEngineLog& log, spSipCapture& capture,
                       spNotificationQueue& notifications, std::function<int()> new_id)
    : m_parameters(parameters), m_log(log), m_capture(capture), m_notifications(notifications),
      m_new_id(std::move(new_id))
{
    // The timers are initialised here so that `tmr_cancel` in the destructor and `tmr_start` later
    // are valid even for a timer that never ran.
    tmr_init(&m_reaper);
    tmr_init(&m_shutdown_limit);
    tmr_init(&m_trim);
}

spSipAgent::~spSipAgent()
{
    // The timers are cancelled first so none fires into a half-destroyed agent. Watchers go next,
    // since their closures use `this`. Tasks and retired tasks go before the stacks they were
    // given. The DNS client the stacks were opened with goes last.
    tmr_cancel(&m_reaper);
    tmr_cancel(&m_shutdown_limit);
    tmr_cancel(&m_trim);
    m_watchers.clear();
    m_tasks.clear();
    m_retired.clear();
    m_stacks.clear();
    m_dns = static_cast<struct dnsc*>(mem_deref(m_dns));
}

int spSipAgent::Open()
{
    char domain[64] = "";
    struct sa servers[DNS_SERVERS];
    uint32_t count = DNS_SERVERS;
    // If no servers are found, the count becomes 0 and `dnsc_alloc` gets an empty list.
    if (dns_srv_get(domain, sizeof(domain), servers, &count) != 0)
        count = 0;
    if (dnsc_alloc(&m_dns, nullptr, servers, count) != 0)
        return QVE_FAILED;

    m_default_ip = DefaultLocalAddress();
    // The first stack is on the default address. `m_sip_port` is still 0 here, so `OpenStack` goes
    // straight to the configured range. The port it binds becomes the one later stacks try first.
    if (!OpenStack(m_default_ip))
        return QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE;
    m_sip_port = m_stacks.front()->Port();

    uint16_t low, high;
    spCallMedia::NormalizeRange(m_parameters.GetInt(ENGINE_PARAM_VOICE_PORT_MIN, 0),
                                m_parameters.GetInt(ENGINE_PARAM_VOICE_PORT_MAX, 0), low, high);
    // Only the default address is checked for a free RTP port.
    if (!spCallMedia::CheckPortRange(m_default_ip, low, high))
    {
        m_log.Print("no RTP port free in [%u, %u)", low, high);
        return QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE;
    }
    m_log.Print("engine started: SIP on %s", AddressText(&m_stacks.front()->Local()).c_str());
    return QVE_SUCCESS;
}

spSipStack* spSipAgent::OpenStack(const struct sa& ip)
{
    uint16_t low, high;
    SipPortRange(m_parameters, low, high);
    const std::string user_agent = m_parameters.GetText(ENGINE_PARAM_USER_AGENT, "");
    auto stack = std::make_unique<spSipStack>(*this);
    // A later stack takes the first stack's port when it can, so that our port stays one.
    int err = m_sip_port ? stack->Open(ip, m_sip_port, m_sip_port, user_agent.c_str(), m_dns)
                         : EADDRINUSE;
    if (err)
    {
        // A fresh stack is made for the range attempt rather than reopening the one that failed.
        stack = std::make_unique<spSipStack>(*this);
        err = stack->Open(ip, low, high, user_agent.c_str(), m_dns);
    }
    if (err)
    {
        m_log.Print("no SIP port free on %s in [%u, %u] (%d)", AddressText(&ip).c_str(), low, high,
                    err);
        return nullptr;
    }
    // Stacks are only ever appended, so `front()` stays the first stack. `Open`, `StackToward` and
    // the shut-down rely on that.
    m_stacks.push_back(std::move(stack));
    return m_stacks.back().get();
}

spSipStack* spSipAgent::StackToward(const char* host, int port)
{
    struct sa peer;
    std::string bare = host ? host : "";
    // A bracketed IPv6 literal such as "[2001:db8::1]" loses its brackets. The size check leaves
    // "[]" as it is.
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    if (bare.empty() || m_shutting_down ||
        sa_set_str(&peer, bare.c_str(), static_cast<uint16_t>(port)) != 0)
        return m_stacks.front().get(); // a name: the default address, libre resolves it
    sockaddr_storage target{}, source{};
    std::memcpy(&target, &peer.u.sa, peer.len);
    // If no source address toward the peer is found, the default stack is used.
    if (!spSourceAddressToward(target, source))
        return m_stacks.front().get();
    struct sa ip;
    sa_set_sa(&ip, reinterpret_cast<const sockaddr*>(&source));
    // Only addresses are compared (SA_ADDR); every stack may be on a different port.
    for (const auto& stack : m_stacks)
        if (sa_cmp(&stack->Local(), &ip, SA_ADDR))
            return stack.get();
    // A new local address gets a new stack. This answers nullptr when no SIP port is free on it.
    return OpenStack(ip);
}

void spSipAgent::Notify(spNotification notification)
{
    m_notifications.Push(std::move(notification));
}

void spSipAgent::NotifyStatus(int id, int status, int sip_code, const std::string& reason,
                              const spSipWarning& warning)
{
    m_log.Print("id %d: status %d, SIP %d \"%s\"", id, status, sip_code, reason.c_str());
    Notify(
        [=](spEngineListener& listener)
        {
            listener.OnCallStatus(id, status, sip_code, reason.c_str(), warning.code,
                                  warning.agent.c_str(), warning.text.c_str());
        });
}

void spSipAgent::NotifyCallDetail(const spCallDetailData& detail)
{
    if (!detail.refused.empty())
        m_log.Print("id %d: call detail: unusable %s, the engine's own kept", detail.call_id,
                    detail.refused.c_str());
    m_log.Print("id %d: call detail: %d s, cost %d", detail.call_id, detail.duration, detail.cost);
    Notify(
        [detail](spEngineListener& listener)
        {
            const spCallDetailInfo info = detail.Record();
            listener.OnCallDetail(QVE_DETAIL_CALL, &info);
        });
}

int spSipAgent::Add(std::unique_ptr<spEngineTask> task)
{
    const int id = task->Id();
    // Any task already under this id is replaced and destroyed right away. The answer is always
    // QVE_SUCCESS.
    m_tasks[id] = std::move(task);
    return QVE_SUCCESS;
}

spEngineTask* spSipAgent::Find(int id) const
{
    const auto it = m_tasks.find(id);
    return it == m_tasks.end() ? nullptr : it->second.get();
}

void spSipAgent::Retire(spEngineTask* task, int final_state)
{
    const auto it = m_tasks.find(task->Id());
    // A task that is not the one stored under its id is ignored. A second `Retire` of the same
    // task therefore does nothing.
    if (it == m_tasks.end() || it->second.get() != task)
        return;
    m_final_states[task->Id()] = final_state;
    // The map is ordered by id, so the lowest ids are dropped, not the earliest retired.
    while (m_final_states.size() > MAX_FINAL_STATES)
        m_final_states.erase(m_final_states.begin());
    // The task is kept in `m_retired`, not deleted, because the caller may be running inside that
    // task's own handler.
    m_retired.push_back(std::move(it->second));
    m_tasks.erase(it);
    // A zero-delay timer runs `OnReap` from libre's loop after the current handler returns.
    // Restarting it for several retires in one handler still gives a single reap.
    tmr_start(&m_reaper, 0, &spSipAgent::OnReap, this);
}

void spSipAgent::OnReap(void* arg)
{
    // runs on: engine thread
    spSipAgent* agent = static_cast<spSipAgent*>(arg);
    std::vector<std::unique_ptr<spEngineTask>> retired;
    // Swapping first empties the member before any destructor runs. Anything retired meanwhile
    // lands in `m_retired`, not in the vector being cleared.
    retired.swap(agent->m_retired);
    retired.clear();
    // During shut-down, a reap can be the last event that was awaited.
    agent->CheckShutdownDone();
}

int spSipAgent::StartBalanceQuery(int id, const spTaskSetup& setup)
{
    auto query = std::make_unique<spBalanceQuery>(*this, id, setup);
    spBalanceQuery* started = query.get();
    // `Add` comes before `Start`, so a task that retires itself inside `Start` is found by
    // `Retire`. The pointer is taken before the move because `query` is empty afterwards.
    Add(std::move(query));
    started->Start();
    return QVE_SUCCESS;
}

int spSipAgent::StartRegistration(int id, const spTaskSetup& setup, int expires,
                                  const std::string& required_extension)
{
    auto registration =
        std::make_unique<spRegistration>(*this, id, setup, expires, required_extension);
    spRegistration* started = registration.get();
    Add(std::move(registration));
    started->Start();
    return QVE_SUCCESS;
}

int spSipAgent::StartCall(int id, const spTaskSetup& setup, const std::string& dial_string,
                          const std::string& required_extension)
{
    auto call = std::make_unique<spOutgoingCall>(*this, id, setup, dial_string, required_extension);
    spOutgoingCall* started = call.get();
    Add(std::move(call));
    started->Start();
    return QVE_SUCCESS;
}

int spSipAgent::Hangup(int id)
{
    spEngineTask* task = Find(id);
    return task ? task->Hangup() : QVE_ERR_INVALID_CALL_ID;
}

int spSipAgent::Reject(int id, int sip_code)
{
    // A task of another kind under this id answers QVE_ERR_INVALID_CALL_ID, the same as an unknown
    // id.
    spIncomingCall* call = dynamic_cast<spIncomingCall*>(Find(id));
    return call ? call->Reject(sip_code) : QVE_ERR_INVALID_CALL_ID;
}

int spSipAgent::Unregister(int id)
{
    spRegistration* registration = dynamic_cast<spRegistration*>(Find(id));
    return registration ? registration->Unregister() : QVE_ERR_INVALID_CALL_ID;
}

int spSipAgent::CallState(int id) const
{
    // A live task's state is preferred, then a retired task's final state, then
    // QVE_CALL_STAT_UNKNOWN.
    if (const spEngineTask* task = Find(id))
        return task->State();
    const auto it = m_final_states.find(id);
    return it == m_final_states.end() ? QVE_CALL_STAT_UNKNOWN : it->second;
}

namespace
{
bool IsToneKey(int key)
{
    // The range test excludes 0, which `strchr` would match against the string's terminator. It
    // also keeps `key` within char values.
    return key > 0 && key < 128 && std::strchr("0123456789*#ABCDabcd", key) != nullptr;
}
} // namespace

spOutgoingCall* spSipAgent::FindCall(int id) const
{
    // Only outgoing calls are found, so tones and volume for any other id answer
    // QVE_ERR_INVALID_CALL_ID.
    return dynamic_cast<spOutgoingCall*>(Find(id));
}

int spSipAgent::TouchTone(int id, int key)
{
    spOutgoingCall* call = FindCall(id);
    if (!call)
        return QVE_ERR_INVALID_CALL_ID;
    return IsToneKey(key) ? call->SendKey(key) : QVE_FAILED;
}

int spSipAgent::PlayTouchTone(int key)
{
    if (!IsToneKey(key))
        return QVE_FAILED;
    // The tone is played locally on the output device chosen by `SetSoundDevices`.
    return m_tones.Play(key, m_wave_out) ? QVE_SUCCESS : QVE_FAILED;
}

int spSipAgent::SetOutputVolumeScale(int id, float level)
{
    spOutgoingCall* call = FindCall(id);
    if (!call)
        return QVE_ERR_INVALID_CALL_ID;
    call->SetOutputScale(level);
    return QVE_SUCCESS;
}

int spSipAgent::SetSoundDevices(int wave_in, int wave_out)
{
    spAudioDevice device;
    // A -1 skips that direction's check and means the server's default. `device` is only an
    // out-parameter for the lookup.
    if ((wave_in != -1 &&
         !spAudioServer::GetInstance()->GetDevice(spAudioDirection::RECORD, wave_in, device)) ||
        (wave_out != -1 &&
         !spAudioServer::GetInstance()->GetDevice(spAudioDirection::PLAYBACK, wave_out, device)))
    {
        m_log.Print("sound devices in %d, out %d: no such device", wave_in, wave_out);
        return QVE_FAILED;
    }
    m_log.Print("sound devices: in %d, out %d", wave_in, wave_out);
    m_wave_in = wave_in;
    m_wave_out = wave_out;
    // Running outgoing calls switch devices at once; other tasks are skipped.
    for (const auto& entry : m_tasks)
        if (spOutgoingCall* call = dynamic_cast<spOutgoingCall*>(entry.second.get()))
            call->SetSoundDevices(wave_in, wave_out);
    return QVE_SUCCESS;
}

int spSipAgent::RegistrationId() const
{
    // The first registered registration in id order is chosen.
    for (const auto& entry : m_tasks)
        if (entry.second->IsRegistration() && entry.second->State() == QVE_REGISTERED)
            return entry.first;
    return 0;
}

int spSipAgent::FailoverMs() const
{
    const int ms = m_parameters.GetInt(ENGINE_PARAM_FAILOVER_TIMEOUT_MS, DEFAULT_FAILOVER_MS);
    // Zero or negative values fall back to the default, and the same holds for the three settings
    // below.
    return ms > 0 ? ms : DEFAULT_FAILOVER_MS;
}

int spSipAgent::RegisterRetryMs() const
{
    const int ms = m_parameters.GetInt(ENGINE_PARAM_REGISTER_RETRY_MS, DEFAULT_REGISTER_RETRY_MS);
    return ms > 0 ? ms : DEFAULT_REGISTER_RETRY_MS;
}

int spSipAgent::IncomingTimeoutS() const
{
    const int s = m_parameters.GetInt(ENGINE_PARAM_INCOMING_TIMEOUT_S, DEFAULT_INCOMING_TIMEOUT_S);
    return s > 0 ? s : DEFAULT_INCOMING_TIMEOUT_S;
}

int spSipAgent::MediaTimeoutS() const
{
    const int s = m_parameters.GetInt(ENGINE_PARAM_MEDIA_TIMEOUT_S, DEFAULT_MEDIA_TIMEOUT_S);
    return s > 0 ? s : DEFAULT_MEDIA_TIMEOUT_S;
}

void spSipAgent::OnSipTraffic(bool sent, const struct sa* src, const struct sa* dst,
                              const uint8_t* data, size_t size)
{
    // runs on: engine thread
    m_capture.Write(&src->u.sa, &dst->u.sa, data, size);
    m_log.PrintSip(sent, AddressText(sent ? dst : src),
                   std::string(reinterpret_cast<const char*>(data), size));
    // Only received messages are decoded, and only while some watch exists.
    if (sent || m_watchers.empty())
        return;
    ForgetExpiredWatches();
    struct mbuf* mb = mbuf_alloc(size);
    struct sip_msg* msg = nullptr;
    if (mb && mbuf_write_mem(mb, data, size) == 0)
    {
        // The write leaves the position at the end; decoding reads from `pos`, so it is rewound.
        mb->pos = 0;
        if (sip_msg_decode(&msg, mb) == 0)
        {
            const auto it = m_watchers.find(spPlText(msg->callid));
            if (it != m_watchers.end())
            {
                // A watcher that unwatches itself erases its map entry. Running a copy keeps the
                // function alive while it executes.
                spCallDetailWatcher watcher = it->second.watcher; // may unwatch itself
                watcher(msg);
            }
        }
    }
    mem_deref(msg);
    mem_deref(mb);
}

void spSipAgent::WatchCallId(const std::string& call_id, spCallDetailWatcher watcher,
                             uint64_t until)
{
    // A new watch replaces any earlier one for the same Call-ID.
    m_watchers[call_id] = Watch{std::move(watcher), until};
}

void spSipAgent::UnwatchCallId(const std::string& call_id)
{
    m_watchers.erase(call_id);
}

void spSipAgent::ForgetExpiredWatches()
{
    const uint64_t now = tmr_jiffies();
    for (auto it = m_watchers.begin(); it != m_watchers.end();)
    {
        // An `until` of 0 never expires; the others are compared with libre's millisecond clock.
        if (it->second.until != 0 && now >= it->second.until)
            it = m_watchers.erase(it);
        else
            ++it;
    }
}

void spSipAgent::AwaitLateCallDetail(const std::string& call_id, const spCallDetailData& given,
                                     uint64_t until)
{
    WatchCallId(
        call_id,
        [this, call_id, given](const struct sip_msg* msg)
        {
            // Requests, answers to methods other than BYE, and provisional answers are ignored.
            if (msg->req || pl_strcmp(&msg->cseq.met, "BYE") || msg->scode < 200)
                return;
            // The first final answer ends the watch whether or not it carries a detail.
            UnwatchCallId(call_id);
            const std::string header = spHeaderText(msg, "X-Call-Detail");
            m_log.Print("id %d: BYE answered %d after the end of the call%s", given.call_id,
                        msg->scode, header.empty() ? ", without a call detail" : "");
            if (header.empty())
                return;
            spCallDetailData detail = given;
            // `refused` is cleared, so the second notice does not log the first one's unusable
            // detail again.
            detail.refused.clear();
            detail.Apply(spParseFields(header, ';'));
            NotifyCallDetail(detail);
        },
        until);
}

int spSipAgent::OfferedCalls() const
{
    int count = 0;
    // Only incoming calls still in `m_tasks` count; retired ones do not.
    for (const auto& entry : m_tasks)
        if (dynamic_cast<const spIncomingCall*>(entry.second.get()))
            ++count;
    return count;
}

// The answer is true when the request was answered here and false when it is left to the stack's
// own handling.
bool spSipAgent::OnRequest(spSipStack& stack, const struct sip_msg* msg)
{
    // runs on: engine thread. Answers here are stateless: a flood leaves nothing behind.
    const bool ack = !pl_strcmp(&msg->met, "ACK");
    // An empty fault means the request is well formed.
    const std::string fault = spRequestFault(msg);
    if (!fault.empty())
    {
        if (!ack) // an ACK is never answered
            sip_reply(stack.Sip(), msg, 400, ("Bad " + fault).c_str());
        return true;
    }
    // ACK and CANCEL are not checked for Require.
    const bool ack_or_cancel = ack || !pl_strcmp(&msg->met, "CANCEL");
    const std::vector<std::string> required =
        ack_or_cancel ? std::vector<std::string>() : RequiredTags(msg);
    if (!required.empty())
    {
        // RFC 3261 section 8.2.2.3: an extension we do not know cannot be required of us.
        const std::string unsupported = Joined(required);
        sip_replyf(stack.Sip(), msg, 420, "Bad Extension",
                   "Unsupported: %s\r\nContent-Length: 0\r\n\r\n", unsupported.c_str());
        return true;
    }
    if (!pl_strcmp(&msg->met, "OPTIONS"))
    {
        sip_replyf(stack.Sip(), msg, 200, "OK", "Allow: %s\r\n%sContent-Length: 0\r\n\r\n",
                   SP_SIP_ALLOW, kCapabilities);
        return true;
    }
    // Only a new INVITE (no To tag) goes on; re-INVITEs and other methods return false.
    if (pl_strcmp(&msg->met, "INVITE") || pl_isset(&msg->to.tag))
        return false;
    // An INVITE without a body passes; a body of any type other than application/sdp gets 415.
    if (mbuf_get_left(msg->mb) > 0 && !msg_ctype_cmp(&msg->ctyp, "application", "sdp"))
    {
        // RFC 3261 section 21.4.13: a session described in a form we cannot read.
        sip_replyf(stack.Sip(), msg, 415, "Unsupported Media Type",
                   "Accept: application/sdp\r\nContent-Length: 0\r\n\r\n");
        return true;
    }
    if (m_shutting_down)
    {
        sip_reply(stack.Sip(), msg, 503, "Service Unavailable");
        return true;
    }
    // The new call is not yet counted, so with 4 already offered the fifth is answered 486.
    const bool full = OfferedCalls() >= MAX_OFFERED_CALLS;
    // The log records only changes between full and not full, not every busy answer.
    if (full != m_offers_full)
    {
        m_offers_full = full;
        m_log.Print(full ? "%d calls offered: further incoming calls are turned away as busy"
                         : "fewer than %d calls offered: incoming calls are offered again",
                    static_cast<int>(MAX_OFFERED_CALLS));
    }
    if (!full)
        return false;
    sip_reply(stack.Sip(), msg, 486, "Busy Here");
    return true;
}

void spSipAgent::OnIncomingInvite(spSipStack& stack, const struct sip_msg* msg)
{
    // runs on: engine thread
    auto call = std::make_unique<spIncomingCall>(*this, NewId(), stack);
    spIncomingCall* offered = call.get();
    // The call is added before `Offer`, so it can retire itself there.
    Add(std::move(call));
    offered->Offer(msg);
    NoteOffer();
}

void spSipAgent::NoteOffer()
{
    // Thousands of refused calls in a few seconds take megabytes of the engine thread's heap for
    // half a minute, which glibc keeps once they are freed; a burst's last call restarts the wait.
    if (++m_burst_offers >= BURST_OFFERS)
        tmr_start(&m_trim, TRIM_DELAY_MS, &spSipAgent::OnTrim, this);
}

void spSipAgent::OnTrim(void* arg)
{
    // runs on: engine thread
    spSipAgent* agent = static_cast<spSipAgent*>(arg);
    agent->m_log.Print("%u calls offered in a burst: the memory they took is given back",
                       agent->m_burst_offers);
    agent->m_burst_offers = 0;
    // glibc's `malloc_trim(0)` gives free heap memory back to the system.
    malloc_trim(0);
}

void spSipAgent::Shutdown(int limit_ms, std::function<void()> done)
{
    m_shutting_down = true;
    m_shutdown_done = std::move(done);
    // The trim timer is cancelled so no trim runs during shut-down.
    tmr_cancel(&m_trim);
    // Each task's end sends its CANCEL, BYE or un-REGISTER; libre finishes them.
    m_watchers.clear();
    // Clearing destroys every task now. Clearing `m_retired` leaves a pending reap nothing to do.
    m_tasks.clear();
    m_retired.clear();
    tmr_start(&m_shutdown_limit, static_cast<uint64_t>(limit_ms), &spSipAgent::OnShutdownLimit,
              this);
    for (const auto& stack : m_stacks)
        stack->Close(false, [this] { CheckShutdownDone(); });
    // This covers stacks that are already closed.
    CheckShutdownDone();
}

void spSipAgent::OnShutdownLimit(void* arg)
{
    // runs on: engine thread
    spSipAgent* agent = static_cast<spSipAgent*>(arg);
    agent->m_log.Print("shut-down: network work cut short");
    // A forced close does not wait for libre's outstanding transactions.
    for (const auto& stack : agent->m_stacks)
        stack->Close(true, nullptr);
    if (agent->m_shutdown_done)
    {
        // `done` is moved out, so a later `CheckShutdownDone` does not run it a second time.
        std::function<void()> done = std::move(agent->m_shutdown_done);
        done();
    }
}

void spSipAgent::CheckShutdownDone()
{
    // Nothing happens outside shut-down or once `done` has run.
    if (!m_shutting_down || !m_shutdown_done)
        return;
    for (const auto& stack : m_stacks)
        if (!stack->IsClosed())
            return;
    // The limit timer is cancelled so `OnShutdownLimit` cannot run after `done`.
    tmr_cancel(&m_shutdown_limit);
    std::function<void()> done = std::move(m_shutdown_done);
    // A moved-from `std::function` has an unspecified value, so the member is emptied explicitly.
    // Later calls then return at the first test.
    m_shutdown_done = nullptr;
    done();
}
