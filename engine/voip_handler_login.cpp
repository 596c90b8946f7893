// The voice engine handler: login by balance query, going online, registration, proxy choice.
#include "engine/voip_handler.h"

#include "app/app_events.h"
#include "app/gui_thread.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/trace_logger.h"
#include "engine/engine_api.h"
#include "engine/engine_text.h"
#include "engine/proxy_decision.h"
#include "engine/required_extension.h"

#include <cstring>
#include <string>

namespace
{
// The SIP code and reason a login gets when the engine never answers.
const int LOGIN_TIMEOUT_CODE = 408;
// OnBalanceQueryTimeout reports this code and reason through m_login_failed.
const char LOGIN_TIMEOUT_REASON[] = "Request Timeout";

// runs on: any thread (the settings store locks itself).
spProxyEntry ReadProxy(int index)
{
    // Index 1 reads the backup proxy settings; any other index reads the default ones. A disabled
    // proxy comes back with its host and port left unread, holding spProxyEntry's own values.
    // spDecideProxy calls this as its reader.
    spProxyEntry proxy;
    const bool backup = index == 1;
    spTheSettingsTable.ReadBool(backup ? SETTING_ENABLE_BACKUP_SIP_PROXY
                                       : SETTING_ENABLE_DEFAULT_SIP_PROXY,
                                &proxy.enabled);
    if (!proxy.enabled)
        return proxy;
    spTheSettingsTable.ReadString(backup ? SETTING_SIP_PROXY2 : SETTING_SIP_PROXY, &proxy.host,
                                  true);
    spTheSettingsTable.ReadInt(backup ? SETTING_SIP_PROXY2_PORT : SETTING_SIP_PROXY_PORT,
                               &proxy.port);
    return proxy;
}
} // namespace

// ----- login ---------------------------------------------------------------------------------

void spVoipHandler::QueryAccountBalance()
{
    // The login is a balance query. The SIP account comes only from its result, so the account is
    // cleared first and only OnBalanceQueryResult for this query can set it again.
    if (m_username.empty())
        return;
    m_sip_account.clear();
    wxScopedCharBuffer user = m_username.utf8_str();
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Query account balance==> %s", user.data());
    // Its answer arrives through OnBalanceQueryResult, or through OnCallStatus if the query fails
    // or ends. Proxy questions come back through ProxyCallback.
    int result =
        m_engine->QueryAccountBalance(&m_balance_query_id, &spVoipHandler::ProxyCallback, this,
                                      user.data(), m_password.utf8_str().data(), 0, -1);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Query account balance: returns %d(%s)", result,
                           GetEngineCodeName(result));
    if (result >= 0)
    {
        m_balance_query_id = result;
        // The one-shot timer bounds the wait. If it fires first, OnBalanceQueryTimeout ends the
        // login.
        m_balance_query_timer.StartOnce(m_balance_query_timeout_ms);
        spSignalHub::GetInstance()->m_balance_query_sent.emit();
        return;
    }
    // A refused query reports the engine's negative code with an empty reason.
    m_balance_query_id = -1;
    m_sip_account.clear();
    spSignalHub::GetInstance()->m_login_failed.emit(result, wxString());
}

// Dropping the id makes OnBalanceQueryResult and OnCallStatus ignore anything that later arrives
// for the old query. The engine itself is not told.
void spVoipHandler::ForgetBalanceQuery()
{
    m_balance_query_timer.Stop();
    m_balance_query_id = -1;
}

void spVoipHandler::CancelBalanceQuery()
{
    // Without a pending query this does nothing. Otherwise the engine is told to hang up the query
    // id, the query is then forgotten, and the account is cleared.
    if (m_balance_query_id == -1)
        return;
    int result = m_engine->Hangup(m_balance_query_id);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Hangup on query_id=%d returns %d(%s)",
                           m_balance_query_id, result, GetEngineCodeName(result));
    ForgetBalanceQuery();
    m_sip_account.clear();
}

// No answer at all: the login ends as a timed-out request instead of waiting for ever.
void spVoipHandler::OnBalanceQueryTimeout(wxTimerEvent&)
{
    // A tick that arrives after the query was forgotten finds -1 here and does nothing.
    if (m_balance_query_id == -1)
        return;
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Query account balance: no answer on query_id=%d",
                           m_balance_query_id);
    CancelBalanceQuery();
    spSignalHub::GetInstance()->m_login_failed.emit(LOGIN_TIMEOUT_CODE, LOGIN_TIMEOUT_REASON);
}

// ----- online and registration -------------------------------------------------------------

void spVoipHandler::SetOnline(bool on)
{
    // Going online registers only when SETTING_REGISTER is set, but m_logged_in is emitted either
    // way. Going offline clears the account and the registration before m_logged_out.
    m_online = on;
    spSignalHub* hub = spSignalHub::GetInstance();
    if (on)
    {
        bool do_register = false;
        spTheSettingsTable.ReadBool(SETTING_REGISTER, &do_register);
        if (do_register)
            Register();
        hub->m_logged_in.emit();
        return;
    }
    m_sip_account.clear();
    Unregister();
    hub->m_logged_out.emit();
}

void spVoipHandler::Register()
{
    if (m_username.empty())
        return;
    // An existing registration is dropped first, so that only one registration id is held at a
    // time.
    if (m_register_id != -1)
        Unregister();
    int time = 0;
    spTheSettingsTable.ReadInt(SETTING_SIP_REGISTER_TIME, &time);
    spRequiredExtension extension;
    wxScopedCharBuffer account = m_sip_account.utf8_str();
    wxScopedCharBuffer display_name = m_display_name.utf8_str();
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Register: user=\"%s\", display_name=\"%s\", required_extension=\"%s\", "
                           "registrationTime=%d",
                           account.data(), display_name.data(), extension.Name(), time);
    // The account passed here is the one the balance query found, so Register is meant to follow a
    // successful login.
    int result = m_engine->Register(&m_register_id, &spVoipHandler::ProxyCallback, this,
                                    account.data(), m_password.utf8_str().data(), time,
                                    display_name.data(), extension.List(), 0, 0, 0);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Register: returns %d(%s)", result,
                           GetEngineCodeName(result));
    // The engine has written the id cell already: write only what it did not.
    const int id = result >= 0 ? result : -1;
    // Suppose the engine returned 3 and wrote 3: nothing is stored. Suppose it returned -2: the id
    // becomes -1 through SetRegisterId, so the callback never sees a stale id.
    if (m_register_id != id)
        SetRegisterId(id);
}

void spVoipHandler::Unregister()
{
    // The id is reset before QVE_UNREGISTERED is emitted with SIP code 0, so the signal's slots
    // already see no registration.
    if (m_register_id == -1)
        return;
    const int id = m_register_id;
    int result = m_engine->Unregister(id);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Unregister on id=%d returns %d(%s)", id, result,
                           GetEngineCodeName(result));
    SetRegisterId(-1);
    spSignalHub::GetInstance()->m_registration_status.emit(m_username, QVE_UNREGISTERED, 0,
                                                           wxString());
}

// The proxy callback reads the id on engine threads while this thread changes it.
void spVoipHandler::SetRegisterId(int id)
{
    // The callback's load is relaxed as well. The pair keeps the int whole, but neither orders any
    // other data.
    __atomic_store_n(&m_register_id, id, __ATOMIC_RELAXED);
}

void spVoipHandler::SaveGoodProxy()
{
    // m_proxy_index is saved as the last known good proxy. OnCallStatus and OnBalanceQueryResult
    // call this once the current proxy has proven itself.
    spTheSettingsTable.WriteInt(SETTING_LAST_KNOWN_GOOD_PROXY, m_proxy_index.load());
}

// ----- proxy choice ------------------------------------------------------------------------

// runs on: engine thread. Reads settings and logs; reaches the GUI thread only by an event.
int spVoipHandler::ProxyCallback(int call_id, int sip_code, const char* reason, int warn_code,
                                 const char* warn_host, const char* warn_text, char* proxy_buffer,
                                 int proxy_buffer_length, int* proxy_port, const int* our_sip_port,
                                 void* context, int* state)
{
    // The engine's buffer need not hold a terminated text yet: print no more than it holds.
    const int shown = proxy_buffer && proxy_buffer_length > 0
                          ? static_cast<int>(strnlen(proxy_buffer, proxy_buffer_length))
                          : 0;
    spTheTraceLogger.Print(
        TRACE_VOIP, 2,
        "ProxyCallback: call_id=%d, sip_code=%d, reason_str=\"%s\", warn_code=%d, "
        "warn_host=\"%s\", warn_text=\"%s\", proxy=\"%.*s\", proxy_length=%d, "
        "*proxy_port_ptr=%d, *our_SIP_port_ptr=%d, context=0x%p, *state_ptr=%d",
        call_id, sip_code, spLogText(reason), warn_code, spLogText(warn_host), spLogText(warn_text),
        shown, proxy_buffer ? proxy_buffer : "", proxy_buffer_length, proxy_port ? *proxy_port : 0,
        our_sip_port ? *our_sip_port : 0, context, state ? *state : 0);

    // The context is the handler that Call, Register and QueryAccountBalance pass along with this
    // callback.
    auto* handler = static_cast<spVoipHandler*>(context);
    int local_state = 0;
    // Without a state pointer, the decision works on a local value that starts at 0 and is lost
    // when the callback returns.
    int& request_state = state ? *state : local_state;
    spProxyAnswer answer;
    // Without a handler or buffer, answer keeps its default-constructed values. The register flag
    // is true when the id is our registration. The limit given keeps one byte of the buffer for
    // the terminator.
    if (handler && proxy_buffer)
        answer =
            spDecideProxy(ReadProxy, handler->m_proxy_index, request_state,
                          call_id == __atomic_load_n(&handler->m_register_id, __ATOMIC_RELAXED),
                          sip_code, proxy_buffer_length - 1);

    // The SIP code and reason reach the GUI thread as spEVT_PROXY_RESULT, with call_id as the
    // event id. The engine thread never touches the GUI itself.
    if (answer.post_result)
    {
        wxCommandEvent event(spEVT_PROXY_RESULT, call_id);
        event.SetInt(sip_code);
        event.SetString(spFromEngineText(reason));
        spRunOnGuiThread(*handler, event);
    }
    if (answer.result == ProxyCallback_Failed)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 1, "ProxyCallback: returns ProxyCallback_Failed");
        return ProxyCallback_Failed;
    }
    if (!answer.proxy_valid)
        return answer.result;

    wxScopedCharBuffer host = answer.host.utf8_str();
    // The host is copied together with its terminating zero, into the room that the limit passed
    // to spDecideProxy left for it.
    memcpy(proxy_buffer, host.data(), host.length() + 1);
    if (proxy_port)
        *proxy_port = answer.port;
    spTheTraceLogger.Print(TRACE_VOIP, 1, "ProxyCallback: returns %s with proxy %s:%d",
                           answer.result == ProxyCallback_OK ? "ProxyCallback_OK"
                                                             : "ProxyCallback_RetryLater",
                           host.data(), answer.port);
    return answer.result;
}
