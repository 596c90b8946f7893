// The engine driver of the tests.
#include "tests/voiceengine/engine_driver.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace
{
// OnWakeup (engine thread) and WaitFor (test thread) both use this mutex. OnWakeup raises
// g_pending while holding it, and WaitFor's predicate reads g_pending while holding it. So a
// wake-up cannot land between that check and the sleep and be lost.
std::mutex g_wakeup_mutex;
std::condition_variable g_wakeup;
// Counts wake-ups that WaitFor has not yet consumed. WaitFor sets it back to zero after each wait,
// so several wake-ups between two waits lead to a single ProcessEvents pass.
std::atomic<int> g_pending{0};
// The static OnWakeup reaches a driver only through this pointer. The constructor sets it and the
// destructor clears it, so with two drivers alive the last one constructed gets the wake-up
// counts.
spEngineDriver* g_driver = nullptr;

// Fetches an entry point by ordinal through the library's QVE_GetEntry and casts it to Fn. If the
// library did not load, Entry gives nullptr; RemoveListener, which the destructor reaches, checks
// Loaded() first for this reason.
template <typename Fn> Fn Get(const spEngineDriver& driver, int ordinal)
{
    return reinterpret_cast<Fn>(driver.Entry(ordinal));
}

// Copies an engine string. A null pointer becomes the literal "(null)", so an event field can tell
// a missing text apart from an empty one.
std::string Text(const char* text)
{
    return text ? text : "(null)";
}
} // namespace

// Falls back to "." when SP_RUNTIME_DIR is unset. The trailing slash lets callers append a file
// name directly: "/opt/rt" gives "/opt/rt/", and an unset variable gives "./".
std::string spRuntimeDir()
{
    const char* dir = std::getenv("SP_RUNTIME_DIR");
    std::string path = dir ? dir : ".";
    return path + "/";
}

spEngineDriver::spEngineDriver()
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at first
    // use. RTLD_LOCAL keeps the library's symbols out of the global namespace. RTLD_NODELETE keeps
    // its code mapped after dlclose.
    m_library = dlopen((spRuntimeDir() + "libvoiceengine.so").c_str(),
                       RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // Only QVE_GetEntry is looked up by name; every other entry point is fetched by ordinal
    // through it. Loaded() tests this pointer alone.
    if (m_library)
        m_get_entry = reinterpret_cast<QVE_GetEntryFn>(dlsym(m_library, "QVE_GetEntry"));
    g_driver = this;
}

spEngineDriver::~spEngineDriver()
{
    // Teardown runs in reverse of setup: the engine is terminated, then the listener is removed,
    // then g_driver is cleared. dlclose comes last because each of the earlier steps calls into
    // the library.
    if (m_running)
        Terminate();
    RemoveListener();
    g_driver = nullptr;
    if (m_library)
        dlclose(m_library);
}

int spEngineDriver::SetInt(int id, int value)
{
    // The int is passed by address with an explicit length of 4 bytes, the same raw-bytes form
    // that SetBytes uses.
    return Get<QVE_SetParameterFn>(*this, QVE_ORD_SET_PARAMETER)(id, &value, 4);
}

int spEngineDriver::SetText(int id, const std::string& value)
{
    // The engine gets the byte count explicitly. The terminating NUL is not included, so the
    // length, not a terminator, bounds what it reads.
    return Get<QVE_SetParameterFn>(*this, QVE_ORD_SET_PARAMETER)(id, value.data(),
                                                                 static_cast<int>(value.size()));
}

int spEngineDriver::SetBytes(int id, const void* value, int length)
{
    return Get<QVE_SetParameterFn>(*this, QVE_ORD_SET_PARAMETER)(id, value, length);
}

int spEngineDriver::Init()
{
    // The engine gets the static OnWakeup to call from its own thread. The listener is added only
    // after a successful init, and m_running tells the destructor whether Terminate is still owed.
    const int result = Get<QVE_InitFn>(*this, QVE_ORD_INIT)(&spEngineDriver::OnWakeup);
    m_running = result == QVE_SUCCESS;
    if (m_running)
        AddListener();
    return result;
}

int spEngineDriver::Terminate()
{
    // Cleared before the call, so the destructor never terminates a second time, even when this
    // termination reports failure.
    m_running = false;
    return Get<QVE_TerminateFn>(*this, QVE_ORD_TERMINATE)();
}

int spEngineDriver::AddListener()
{
    return Get<QVE_AddListenerFn>(*this, QVE_ORD_ADD_LISTENER)(this);
}

int spEngineDriver::RemoveListener()
{
    // When the library did not load, this returns 0 without touching the engine. That lets the
    // destructor call it unconditionally.
    return Loaded() ? Get<QVE_RemoveListenerFn>(*this, QVE_ORD_REMOVE_LISTENER)(this) : 0;
}

int spEngineDriver::QueryBalance(const std::string& user, const std::string& password)
{
    int cell = -1;
    // The driver itself is passed as the context, and OnProxy casts it back to reach ChooseProxy.
    const int id = Get<QVE_QueryAccountBalanceFn>(*this, QVE_ORD_QUERY_ACCOUNT_BALANCE)(
        &cell, &spEngineDriver::OnProxy, this, user.c_str(), password.c_str(), 0, -1);
    // A non-negative id must also be the value the engine left in cell; otherwise -9999 is
    // returned. A negative id is returned unchanged whatever cell holds. For example, id 3 with
    // cell 3 gives 3, id 3 with cell -1 gives -9999, and id -2 gives -2.
    return id >= 0 && cell != id ? -9999 : id;
}

int spEngineDriver::Register(const std::string& user, const std::string& password, int seconds)
{
    int cell = -1;
    // The program keeps the id in a cell of its own that the proxy callback reads.
    const int id = Get<QVE_RegisterFn>(*this, QVE_ORD_REGISTER)(
        &cell, &spEngineDriver::OnProxy, this, user.c_str(), password.c_str(), seconds, "", nullptr,
        0, 0, 0);
    // Stored even when negative or mismatched. ChooseProxy compares each question's call id with
    // it, on the engine thread, to pick the registration's retry rule; that is why it is atomic.
    m_register_id = id;
    return id >= 0 && cell != id ? -9999 : id;
}

int spEngineDriver::Call(const std::string& number, const std::string& user,
                         const std::string& password, const char* required_extension)
{
    int cell = -1;
    // A one-element list followed by its null terminator. When no extension is required, the
    // engine gets nullptr in place of an array holding only the terminator.
    const char* extensions[] = {required_extension, nullptr};
    const int id = Get<QVE_CallFn>(*this, QVE_ORD_CALL)(
        &cell, number.c_str(), &spEngineDriver::OnProxy, this, user.c_str(), password.c_str(), "",
        required_extension ? extensions : nullptr);
    return id >= 0 && cell != id ? -9999 : id;
}

int spEngineDriver::Hangup(int id)
{
    return Get<QVE_HangupFn>(*this, QVE_ORD_HANGUP)(id);
}

int spEngineDriver::Reject(int id, int code)
{
    return Get<QVE_RejectFn>(*this, QVE_ORD_REJECT)(id, code);
}

int spEngineDriver::Unregister(int id)
{
    return Get<QVE_UnregisterFn>(*this, QVE_ORD_UNREGISTER)(id);
}

int spEngineDriver::CallState(int id)
{
    return Get<QVE_GetCallStateFn>(*this, QVE_ORD_GET_CALL_STATE)(id);
}

int spEngineDriver::ProcessEvents()
{
    return Get<QVE_ProcessEventsFn>(*this, QVE_ORD_PROCESS_EVENTS)();
}

// Does no event processing itself. It only counts the wake-up for Wakeups() and signals WaitFor,
// which then runs ProcessEvents on the test thread.
void spEngineDriver::OnWakeup()
{
    // runs on: engine thread
    if (g_driver)
        ++g_driver->m_wakeups;
    {
        // The increment is made under the mutex that WaitFor's predicate reads under. notify_all
        // follows after the lock is released.
        std::lock_guard<std::mutex> lock(g_wakeup_mutex);
        ++g_pending;
    }
    g_wakeup.notify_all();
}

bool spEngineDriver::WaitFor(const std::function<bool()>& done, int timeout_ms)
{
    // Each pass tests done first, then sleeps until a wake-up, 50 ms, or the deadline, whichever
    // comes first, then runs ProcessEvents. With timeout_ms 1000 and no wake-ups, that means about
    // 20 passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;)
    {
        if (done())
            return true;
        {
            std::unique_lock<std::mutex> lock(g_wakeup_mutex);
            // The 50 ms cap keeps ProcessEvents running periodically even when no wake-up arrives.
            g_wakeup.wait_until(lock,
                                std::min(deadline, std::chrono::steady_clock::now() +
                                                       std::chrono::milliseconds(50)),
                                [] { return g_pending.load() > 0; });
            // Clears all pending wake-ups at once, whether the wait ended by signal or by
            // time-out. The one ProcessEvents pass that follows covers them all.
            g_pending = 0;
        }
        ProcessEvents();
        // The final done() counts an event delivered by the last ProcessEvents. With timeout_ms 0
        // the loop still makes exactly one pass.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
    }
}

bool spEngineDriver::WaitForStatus(int id, int status, int timeout_ms)
{
    // Find searches the whole history, so a matching status event recorded before this wait began
    // satisfies it at once.
    return WaitFor([&] { return Find("status", id, status) != nullptr; }, timeout_ms);
}

// The lock covers only the append. m_on_event runs outside it, so a handler may call Events, Find
// or Count without blocking on m_mutex.
void spEngineDriver::Record(spSeenEvent event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    if (m_on_event)
        m_on_event(event);
}

std::vector<spSeenEvent> spEngineDriver::Events()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock. The caller iterates it without holding m_mutex.
    return m_events;
}

// Returns the first match in arrival order; a negative status matches any status. The pointer
// refers into m_events.
const spSeenEvent* spEngineDriver::Find(const std::string& kind, int id, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const spSeenEvent& event : m_events)
        if (event.kind == kind && event.id == id && (status < 0 || event.status == status))
            return &event;
    return nullptr;
}

// Uses the same matching rule as Find but counts every match. For status events 1 and 2 on id 5,
// Count("status", 5) gives 2 and Count("status", 5, 2) gives 1.
int spEngineDriver::Count(const std::string& kind, int id, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const spSeenEvent& event : m_events)
        if (event.kind == kind && event.id == id && (status < 0 || event.status == status))
            ++count;
    return count;
}

std::vector<spProxyQuestion> spEngineDriver::Questions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The questions come in arrival order. Each holds the state as the engine passed it, before
    // ChooseProxy changed it.
    return m_questions;
}

void spEngineDriver::OnIncomingCall(int call_id, const spIncomingCallInfo* info)
{
    // Every text in the record is copied through Text, so nothing in the event points into the
    // engine's record. Numbers become decimal text.
    spSeenEvent event{"incoming", call_id};
    event.fields["source_address"] = Text(info->source_address);
    event.fields["caller_name"] = Text(info->caller_name);
    event.fields["caller_id"] = Text(info->caller_id);
    event.fields["caller_ip"] = Text(info->caller_ip);
    event.fields["register_call_id"] = std::to_string(info->register_call_id);
    Record(event);
}

void spEngineDriver::OnCallStatus(int call_id, int status, int sip_code, const char* reason,
                                  int warn_code, const char*, const char* warn_text)
{
    // Status, SIP code and reason fill the fixed members that Find and WaitForStatus match on. The
    // warn host is not kept.
    spSeenEvent event{"status", call_id, status, sip_code, Text(reason)};
    event.fields["warn_code"] = std::to_string(warn_code);
    event.fields["warn_text"] = Text(warn_text);
    Record(event);
}

void spEngineDriver::OnBalanceQueryResult(int query_id, const spBalanceInfo* info)
{
    spSeenEvent event{"balance", query_id};
    event.fields["balance"] = std::to_string(info->balance);
    event.fields["currency"] = Text(info->currency);
    event.fields["display_mask"] = Text(info->display_mask);
    event.fields["account"] = Text(info->account);
    event.fields["status"] = Text(info->status);
    Record(event);
}

void spEngineDriver::OnRateInfo(int call_id, const spRateInfo* info)
{
    spSeenEvent event{"rate", call_id};
    event.fields["balance"] = std::to_string(info->balance);
    event.fields["time_left"] = std::to_string(info->time_left);
    event.fields["currency"] = Text(info->currency);
    event.fields["init_interval"] = std::to_string(info->init_interval);
    event.fields["init_rate"] = std::to_string(info->init_rate);
    event.fields["country"] = Text(info->country);
    Record(event);
}

void spEngineDriver::OnCallDetail(int type, const void* record)
{
    // Only QVE_DETAIL_CALL records are cast to spCallDetailInfo. Any other type, or a null record,
    // is dropped without an event.
    if (type != QVE_DETAIL_CALL || !record)
        return;
    const spCallDetailInfo* info = static_cast<const spCallDetailInfo*>(record);
    // The event is keyed by the call id inside the record, since this callback has no id
    // parameter.
    spSeenEvent event{"detail", info->call_id};
    event.fields["status"] = Text(info->status);
    event.fields["account"] = Text(info->account);
    event.fields["balance"] = std::to_string(info->balance);
    event.fields["dialed_number"] = Text(info->dialed_number);
    event.fields["cost"] = std::to_string(info->cost);
    event.fields["duration"] = std::to_string(info->duration);
    event.fields["currency"] = Text(info->currency);
    event.fields["date"] = Text(info->date);
    event.fields["cdr_id"] = Text(info->cdr_id);
    event.fields["location"] = Text(info->location);
    Record(event);
}

bool spEngineDriver::WriteProxy(char* buffer, int length, int* port)
{
    const int index = m_proxy_index.load();
    if (index >= static_cast<int>(m_proxies.size()))
        return false;
    const Proxy& proxy = m_proxies[static_cast<size_t>(index)];
    if (proxy.host.empty() || static_cast<int>(proxy.host.size()) >= length)
        return false;
    std::memcpy(buffer, proxy.host.c_str(), proxy.host.size() + 1);
    *port = proxy.port;
    return true;
}

void spEngineDriver::SetProxies(const std::vector<Proxy>& proxies)
{
    std::lock_guard<std::mutex> lock(m_proxy_mutex);
    // Replaces the whole list. m_proxy_index is kept as it is, and the engine's next question
    // reads the new list.
    m_proxies = proxies;
}

int spEngineDriver::ChooseProxy(int call_id, int sip_code, char* buffer, int length, int* port,
                                int* state)
{
    {
        // The question is logged under m_mutex before anything changes. m_proxy_mutex is taken
        // only after that lock is released, so the two are never held together.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_questions.push_back({call_id, sip_code, *state});
    }
    std::lock_guard<std::mutex> proxies(m_proxy_mutex);
    const int count = static_cast<int>(m_proxies.size());
    // With two or more proxies, the index toggles between 0 and 1, and entries past index 1 are
    // never chosen. With one or none, it resets to 0. The index is shared by all requests, so a
    // switch made for one request moves where the next one starts.
    auto switch_proxy = [&] { m_proxy_index = count > 1 ? 1 - m_proxy_index.load() : 0; };
    // State 0 is a request's first question; the state becomes 1. If the current proxy cannot be
    // written, the other is tried once. For example, with {A, B} and index 0, A is offered and OK
    // returned.
    if (*state == 0)
    {
        *state = 1;
        if (WriteProxy(buffer, length, port))
            return ProxyCallback_OK;
        switch_proxy();
        return WriteProxy(buffer, length, port) ? ProxyCallback_OK : ProxyCallback_Failed;
    }
    // The registration never fails over for good. Each later question switches the proxy and asks
    // for a retry, without touching the state: a failure at A moves to B and returns RetryLater,
    // and the next failure moves back to A.
    if (call_id == m_register_id.load())
    {
        switch_proxy();
        WriteProxy(buffer, length, port);
        return ProxyCallback_RetryLater;
    }
    // Calls and queries get one fail-over. At state 1, codes 408, 500, 503 and 504 switch to the
    // other proxy and the state becomes 2. For example, A answers 503, B is offered and OK is
    // returned; then B answers 503 at state 2 and Failed is returned. Any other code also ends in
    // Failed.
    if (*state == 1)
    {
        *state = 2;
        if (sip_code == 408 || sip_code == 500 || sip_code == 503 || sip_code == 504)
        {
            switch_proxy();
            if (WriteProxy(buffer, length, port))
                return ProxyCallback_OK;
        }
    }
    return ProxyCallback_Failed;
}

// The engine passes back the context given with the request; in this file that is always the
// driver. The reason, warning and local-port arguments are ignored.
int spEngineDriver::OnProxy(int call_id, int sip_code, const char*, int, const char*, const char*,
                            char* buffer, int length, int* port, const int*, void* context,
                            int* state)
{
    // runs on: engine thread
    return static_cast<spEngineDriver*>(context)->ChooseProxy(call_id, sip_code, buffer, length,
                                                              port, state);
}
