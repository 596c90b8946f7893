// The voice engine handler: the engine's notifications, logged and turned into hub signals.
// Every operation here runs inside ProcessEvents on the GUI thread.
#include "engine/voip_handler.h"

#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/trace_logger.h"
#include "engine/amount_format.h"
#include "engine/engine_api.h"
#include "engine/engine_text.h"

namespace
{
// How many of the latest calls are known to have had their detail: a far end's late detail
// comes within half a minute of the call's end.
const size_t DETAILED_CALLS_KEPT = 64;

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

// For log lines.
wxScopedCharBuffer Utf8(const wxString& text)
{
    // The buffer lives to the end of the full expression, so its data() stays valid for the whole
    // Print call it is passed to.
    return text.utf8_str();
}
} // namespace

// With SETTING_SHOW_CURRENCY set, "USD" and "1.50" give "USD 1.50"; without it the result is
// "1.50".
wxString spVoipHandler::ShownAmount(const wxString& currency, const wxString& amount)
{
    return spSettingBool(SETTING_SHOW_CURRENCY) ? currency + " " + amount : amount;
}

void spVoipHandler::OnCallStatus(int call_id, int status, int sip_code, const char* reason,
                                 int warn_code, const char* warn_host, const char* warn_text)
{
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Call Status: call_id=%d, status=%d(%s), sip_code=%d, reason=\"%s\", "
                           "warn_code=%d, warn_host=\"%s\", warn_text=\"%s\"",
                           call_id, status, GetEngineCodeName(status), sip_code, spLogText(reason),
                           warn_code, spLogText(warn_host), spLogText(warn_text));
    spSignalHub* hub = spSignalHub::GetInstance();
    const wxString reason_text = spFromEngineText(reason);
    // Ids are matched in this order: the registration, then our call, then the balance query. The
    // balance query only matches on failure or end. Any other id is only logged.
    if (call_id == m_register_id)
    {
        if (status == QVE_REGISTERED)
            SaveGoodProxy();
        hub->m_registration_status.emit(m_username, status, sip_code, reason_text);
    }
    else if (IsOurCall(call_id))
    {
        // Any 1xx or 2xx code proves the proxy, for example 180 or 200.
        if (sip_code >= 100 && sip_code <= 299)
            SaveGoodProxy();
        // Freed before the signal, so that its slots find the slot free again.
        if (status == QVE_CALL_STAT_ENDED)
            ReleaseCall(call_id);
        hub->m_call_status.emit(call_id, status, sip_code, reason_text, warn_code,
                                spFromEngineText(warn_host), spFromEngineText(warn_text));
    }
    else if (call_id == m_balance_query_id &&
             (status == QVE_CALL_STAT_FAILED || status == QVE_CALL_STAT_ENDED))
    {
        // A query that ended without a result ends the login as failed, with the engine's code and
        // reason. The account is cleared, so nothing goes on using it.
        ForgetBalanceQuery();
        m_sip_account.clear();
        hub->m_login_failed.emit(sip_code, reason_text);
    }
}

void spVoipHandler::OnHoldStatus(int call_id, int hold_flags)
{
    // Bit 0 is our hold and bit 1 is theirs. The masked values are printed as they are, so flags 3
    // print as 1/2.
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Hold Status: call_id=%d, hold_status=[our_hold/their_hold:%d/%d]",
                           call_id, hold_flags & 1, hold_flags & 2);
    if (IsOurCall(call_id))
        spSignalHub::GetInstance()->m_hold_status.emit(call_id, hold_flags);
}

void spVoipHandler::OnVoicemailStatus(int register_id, int message_waiting, int new_messages,
                                      int old_messages)
{
    spTheTraceLogger.Print(TRACE_VOIP, 2,
                           "Voicemail Status: register_id=%d, message_waiting=%d, "
                           "voice_message_new=%d, voice_message_old=%d",
                           register_id, message_waiting, new_messages, old_messages);
    // Voicemail is forwarded only for the current registration.
    if (register_id == m_register_id)
        spSignalHub::GetInstance()->m_voicemail_status.emit(message_waiting, new_messages,
                                                            old_messages);
    else
        spTheTraceLogger.Print(TRACE_VOIP, 2,
                               "Voicemail Status: Register ID does not match. "
                               "Voice mail notify ignored!");
}

void spVoipHandler::OnUCFStatus(int call_id, int enabled)
{
    // This and the next two notifications are only logged; no signal follows.
    spTheTraceLogger.Print(TRACE_VOIP, 0, "UCF Status: call_id=%d, enabled=%d", call_id, enabled);
}

void spVoipHandler::OnEngineNotify(int call_id, const char* event, const char* mime_type,
                                   const char* mime_subtype, const char* contents)
{
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Engine Notify: call_id=%d, event=\"%s\", mimeType=\"%s\", "
                           "mimeSubtype=\"%s\", contents=\"%s\"",
                           call_id, spLogText(event), spLogText(mime_type), spLogText(mime_subtype),
                           spLogText(contents));
}

void spVoipHandler::OnRendezvousStatus(bool add, const char* name, const char* description,
                                       const char* address, uint16_t port)
{
    spTheTraceLogger.Print(TRACE_VOIP, 1,
                           "Rendezvous status: add=%s, name=\"%s\", description=\"%s\", "
                           "address=\"%s\", port=%d",
                           TrueFalse(add), spLogText(name), spLogText(description),
                           spLogText(address), static_cast<int>(port));
}

// Only the pending query is accepted. It is forgotten, which stops the timer; the proxy is saved;
// and the account is set. Call and Register use that account, and OnCallDetailRecord compares
// against it. m_balance_received is emitted before m_balance_changed.
void spVoipHandler::OnBalanceQueryResult(int query_id, const spBalanceInfo* info)
{
    if (!info)
        return;
    const wxString currency = spFromEngineText(info->currency);
    wxString mask = spFromEngineText(info->display_mask);
    spTheTraceLogger.Print(TRACE_VOIP, 1,
                           "Balance query result(query_id=%d): balance=%d, currency=\"%s\", "
                           "display_mask=\"%s\", account=\"%s\", status=\"%s\"",
                           query_id, info->balance, Utf8(currency).data(), Utf8(mask).data(),
                           spLogText(info->account), spLogText(info->status));
    if (query_id != m_balance_query_id)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 1, "Balance query result ignored: not our query id!");
        return;
    }
    ForgetBalanceQuery();
    SaveGoodProxy();
    m_sip_account = spFromEngineText(info->account);

    // The mask is trimmed at both ends before formatting. The log above shows it untrimmed.
    mask.Trim(true).Trim(false);
    const wxString shown = ShownAmount(currency, FormatAmount(info->balance, mask));
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_balance_received.emit();
    hub->m_balance_changed.emit(info->balance, shown);
}

void spVoipHandler::OnRateInfo(int call_id, const spRateInfo* info)
{
    if (!info)
        return;
    const wxString currency = spFromEngineText(info->currency);
    wxString mask = spFromEngineText(info->display_mask);
    wxString country = spFromEngineText(info->country);
    const wxString plan = spFromEngineText(info->plan);
    DecodeHtmlEntities(country);
    spTheTraceLogger.Print(
        TRACE_VOIP, 1,
        "Rate info(call_id=%d): balance=%d, currency=\"%s\", display_mask=\"%s\", "
        "time_left=%d, plan=\"%s\", init_interval=%d, init_rate=%f, "
        "incr_interval=%d, incr_rate=%f, e164code=%d, country=\"%s\"",
        call_id, info->balance, Utf8(currency).data(), Utf8(mask).data(), info->time_left,
        Utf8(plan).data(), info->init_interval, info->init_rate, info->incr_interval,
        info->incr_rate, info->e164code, Utf8(country).data());
    // An id of -1 is refused outright, whatever IsOurCall would say.
    if (call_id == -1 || !IsOurCall(call_id))
    {
        spTheTraceLogger.Print(TRACE_VOIP, 1, "Rate info ignored: invalid call id!");
        return;
    }
    mask.Trim(true).Trim(false);
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_balance_changed.emit(info->balance,
                                ShownAmount(currency, FormatAmount(info->balance, mask)));

    // Without an interval there is no rate per minute to show.
    double per_minute = 0.0;
    wxString rate_text;
    if (info->init_interval != 0)
    {
        // For example, an init_rate of 0.02 with an init_interval of 30 gives 0.02 × 60 / 30 =
        // 0.04. The rate text always carries the currency, whatever SETTING_SHOW_CURRENCY says.
        per_minute = info->init_rate * 60.0 / info->init_interval;
        rate_text = currency + " " + FormatRate(per_minute, mask);
    }
    hub->m_rate_info.emit(call_id, per_minute, rate_text, info->time_left, country, plan);
}

// The type decides how the untyped record is read. Transfer info is only logged, a call record is
// handled, and any other type is dropped without a log.
void spVoipHandler::OnCallDetail(int type, const void* record)
{
    if (!record)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 1, "Call Detail(type=%d): blob is NULL!", type);
        return;
    }
    if (type == QVE_DETAIL_TRANSFER)
    {
        const auto* transfer = static_cast<const spCallTransferInfo*>(record);
        spTheTraceLogger.Print(TRACE_VOIP, 1, "Call Can Transfer(call_id=%d): %s",
                               transfer->call_id, TrueFalse(transfer->can_transfer != 0));
    }
    else if (type == QVE_DETAIL_CALL)
    {
        OnCallDetailRecord(*static_cast<const spCallDetailInfo*>(record));
    }
}

void spVoipHandler::OnCallDetailRecord(const spCallDetailInfo& info)
{
    wxString mask = spFromEngineText(info.display_mask);
    const wxString currency = spFromEngineText(info.currency);
    const wxString cost = FormatAmount(info.cost, mask);
    spTheTraceLogger.Print(TRACE_VOIP, 1,
                           "Call Detail(type=%d): call_id=%d, status=\"%s\", account=\"%s\", "
                           "balance=%d, display_mask=\"%s\", dialed_number=\"%s\", cost=%d, "
                           "duration=%d, cdr_id=\"%s\", call_id_str=\"%s\", currency=\"%s\", "
                           "date=\"%s\"",
                           QVE_DETAIL_CALL, info.call_id, spLogText(info.status),
                           spLogText(info.account), info.balance, Utf8(mask).data(),
                           spLogText(info.dialed_number), info.cost, info.duration,
                           spLogText(info.cdr_id), spLogText(info.call_id_str),
                           Utf8(currency).data(), spLogText(info.date));
    // Only records of the account that the balance query found are taken. After logout the account
    // is empty.
    if (spFromEngineText(info.account) != m_sip_account)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 1,
                               "Call Detail notify ignored: account number does not match ours!");
        return;
    }
    mask.Trim(true).Trim(false);
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_balance_changed.emit(info.balance,
                                ShownAmount(currency, FormatAmount(info.balance, mask)));

    // current marks a detail for the latest placed call. Offered calls never set m_last_call_id.
    const bool current = info.call_id == m_last_call_id;
    const wxString number = spFromEngineText(info.dialed_number);
    const wxString location = spFromEngineText(info.location);
    const wxString date = spFromEngineText(info.date);
    // The first detail of a call emits m_last_call_info when both the profile and
    // SETTING_SHOW_CALL_LENGTH allow it. Otherwise it emits only m_call_duration, and only for the
    // current call. m_call_detail is emitted for every detail.
    const wxString shown_cost = ShownAmount(currency, cost);
    // A second detail of a call (the far end's, when its answer to our BYE came after the end
    // of the call) completes the call's record; the call's end was shown with the first.
    if (!FirstDetailOf(info.call_id))
        spTheTraceLogger.Print(TRACE_VOIP, 1, "Call Detail: completes the record of call_id=%d",
                               info.call_id);
    else if (spGlobalSettings::GetInstance()->GetProfile().last_call_info &&
             spSettingBool(SETTING_SHOW_CALL_LENGTH))
        hub->m_last_call_info.emit(info.duration, number, location, current, date, shown_cost);
    else if (current)
        hub->m_call_duration.emit(info.duration);
    // The records keep every call of the account, not only those the display sums up.
    hub->m_call_detail.emit(info.call_id, info.duration, number, location, current, date,
                            shown_cost);
}

bool spVoipHandler::FirstDetailOf(int call_id)
{
    // True only the first time an id is seen. At most 64 ids are kept: with 1 to 64 held, the
    // arrival of 65 erases 1. An id that was erased and then comes again counts as first once
    // more.
    if (!m_detailed_calls.insert(call_id).second)
        return false;
    // The engine's ids grow: the smallest is the oldest call.
    if (m_detailed_calls.size() > DETAILED_CALLS_KEPT)
        m_detailed_calls.erase(m_detailed_calls.begin());
    return true;
}
