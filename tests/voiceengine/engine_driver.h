// Drives the engine library through its contract alone, as the program does: loads it by file
// name, records every notification on the test thread, and answers the proxy callback from a
// default and a backup proxy.
#pragma once

#include "engine/engine_contract.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One notification as the test saw it; texts copied.
struct spSeenEvent
{
    spSeenEvent(std::string kind_, int id_, int status_ = 0, int sip_code_ = 0,
                std::string reason_ = std::string())
        : kind(std::move(kind_)), id(id_), status(status_), sip_code(sip_code_),
          reason(std::move(reason_))
    {
    }
    std::string kind; // "status", "incoming", "balance", "rate", "detail"
    int id = 0;
    int status = 0;
    int sip_code = 0;
    std::string reason;
    std::map<std::string, std::string> fields; // the record's fields as text
};

// One question the engine asked the proxy callback.
struct spProxyQuestion
{
    int id, sip_code, state;
};

class spEngineDriver : public spEngineListener
{
public:
    struct Proxy
    {
        std::string host;
        int port;
    };

    spEngineDriver();
    ~spEngineDriver(); // terminates the engine when the test did not

    bool Loaded() const { return m_get_entry != nullptr; }
    void* Entry(int ordinal) const { return m_get_entry ? m_get_entry(ordinal) : nullptr; }

    int SetInt(int id, int value);
    int SetText(int id, const std::string& value);
    int SetBytes(int id, const void* value, int length);
    int Init();
    int Terminate();
    int QueryBalance(const std::string& user, const std::string& password);
    int Register(const std::string& user, const std::string& password, int seconds);
    int Call(const std::string& number, const std::string& user, const std::string& password,
             const char* required_extension = nullptr);
    int Hangup(int id);
    int Reject(int id, int code);
    int Unregister(int id);
    int CallState(int id);
    int ProcessEvents();
    int AddListener();
    int RemoveListener();

    // Index 0 is the default proxy, 1 the backup; the callback starts at 0 and follows the
    // program's rules: one fail-over for calls and queries on 408, 500, 503 and 504, every
    // failure of the registration switches and asks to retry later.
    // Safe while requests run (the next question of the engine sees them).
    void SetProxies(const std::vector<Proxy>& proxies);

    // Delivers notifications as the wake-ups come, until `done` or `timeout_ms`.
    bool WaitFor(const std::function<bool()>& done, int timeout_ms);
    bool WaitForStatus(int id, int status, int timeout_ms);

    // What was seen.
    std::vector<spSeenEvent> Events();
    const spSeenEvent* Find(const std::string& kind, int id, int status = -1);
    int Count(const std::string& kind, int id, int status = -1);
    std::vector<spProxyQuestion> Questions();
    int Wakeups() const { return m_wakeups.load(); }

    // spEngineListener
    void OnIncomingCall(int call_id, const spIncomingCallInfo* info) override;
    void OnCallStatus(int call_id, int status, int sip_code, const char* reason, int warn_code,
                      const char* warn_host, const char* warn_text) override;
    void OnHoldStatus(int, int) override {}
    void OnVoicemailStatus(int, int, int, int) override {}
    void OnUCFStatus(int, int) override {}
    void OnEngineNotify(int, const char*, const char*, const char*, const char*) override {}
    void OnRendezvousStatus(bool, const char*, const char*, const char*, uint16_t) override {}
    void OnBalanceQueryResult(int query_id, const spBalanceInfo* info) override;
    void OnRateInfo(int call_id, const spRateInfo* info) override;
    void OnCallDetail(int type, const void* record) override;

    // Called from inside the listener (on the test thread) when set.
    std::function<void(const spSeenEvent&)> m_on_event;

private:
    static void OnWakeup();
    static int OnProxy(int call_id, int sip_code, const char* reason, int warn_code,
                       const char* warn_host, const char* warn_text, char* buffer, int length,
                       int* port, const int* our_port, void* context, int* state);
    int ChooseProxy(int call_id, int sip_code, char* buffer, int length, int* port, int* state);
    bool WriteProxy(char* buffer, int length, int* port);
    void Record(spSeenEvent event);

    void* m_library = nullptr;
    QVE_GetEntryFn m_get_entry = nullptr;
    bool m_running = false;
    std::mutex m_proxy_mutex; // guards m_proxies
    std::vector<Proxy> m_proxies;
    std::atomic<int> m_proxy_index{0};
    std::atomic<int> m_register_id{-1};
    std::atomic<int> m_wakeups{0};
    std::mutex m_mutex; // guards m_events and m_questions (the proxy callback's thread)
    std::vector<spSeenEvent> m_events;
    std::vector<spProxyQuestion> m_questions;
};

// The directory of the program and its libraries (SP_RUNTIME_DIR), ending in "/".
std::string spRuntimeDir();
