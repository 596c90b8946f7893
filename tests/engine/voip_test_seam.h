// The engine handler's state as the engine's answers would leave it, for tests that start
// in the middle of a call or a login.
#pragma once

#include "engine/voip_handler.h"

class spVoipHandlerTestSeam
{
public:
    // Our call in the slot, as placing it leaves it.
    static void PutCall(int call_id)
    {
        Handler().m_call_ids[0] = call_id;
        Handler().m_call_count = 1;
        Handler().m_last_call_id = call_id;
    }
    static int CallInSlot() { return Handler().m_call_ids[0]; }
    static int LastCallId() { return Handler().m_last_call_id; }
    static void SetLastCallId(int call_id) { Handler().m_last_call_id = call_id; }
    static void SetCallCount(int count) { Handler().m_call_count = count; }

    // Ids the engine handed out for the login request and the registration.
    static int BalanceQueryId() { return Handler().m_balance_query_id; }
    static void SetBalanceQueryId(int id) { Handler().m_balance_query_id = id; }
    static int RegisterId() { return Handler().m_register_id; }
    static void SetRegisterId(int id) { Handler().SetRegisterId(id); }

    static void SetSipAccount(const wxString& account) { Handler().m_sip_account = account; }
    static int ProxyIndex() { return Handler().m_proxy_index.load(); }
    static void SetProxyIndex(int index) { Handler().m_proxy_index = index; }
    static void SetBalanceQueryTimeout(int ms) { Handler().m_balance_query_timeout_ms = ms; }
    static const wxString& CaptureFile() { return Handler().m_capture_file; }

    // Logged in or not, without the login's engine calls and signals.
    static void SetOnline(bool on) { Handler().m_online = on; }

    // No account and offline, as the next run of the program starts (no signal).
    static void ForgetAccount()
    {
        Handler().m_username.clear();
        Handler().m_password.clear();
        Handler().m_online = false;
    }

private:
    static spVoipHandler& Handler() { return *spVoipHandler::GetInstance(); }
};
