// The voice engine handler: the single call slot, placing and ending calls, touch tones, and
// the rules by which an offered call is taken into the slot or refused.
#include "engine/voip_handler.h"

#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/dial_string_rules.h"
#include "engine/engine_api.h"
#include "engine/engine_text.h"
#include "engine/incoming_call_rules.h"
#include "engine/required_extension.h"

namespace
{
// The longest dial string the engine takes.
const size_t MAX_DIAL_STRING = 64;

// SIP codes of refused offers (RFC 3261, section 21.4).
const int SIP_BUSY_HERE = 486;
// 488 goes to offers whose register_call_id names a registration other than ours. 486 goes to
// offers that find the slot taken or no listener.
const int SIP_NOT_ACCEPTABLE_HERE = 488;

// The key code is only cast to a char so that the log's %c can print it. Key 49 prints as '1'.
char KeyText(int key)
{
    return static_cast<char>(key);
}
} // namespace

// The call goes into the single slot m_call_ids[0]. With no user name the result is -1. With the
// slot in use it is QVE_ERR_TOO_MANY_CALLS. Otherwise it is the engine's answer: a call id of 0 or
// more, which fills the slot, or a negative error, which leaves the slot at -1.
int spVoipHandler::Call(const wxString& dial_string)
{
    if (m_username.empty())
        return -1;
    if (m_call_ids[0] != -1)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 0, "Call: Can't make more calls!");
        return QVE_ERR_TOO_MANY_CALLS;
    }
    spRequiredExtension extension;
    // Kept in a variable: the converted bytes live in the text they came from.
    const wxString engine_dial = ApplyInternationalPrefix(dial_string).Left(MAX_DIAL_STRING);
    // The prefix is applied first and the result is then cut to 64 characters, so a 70-character
    // string keeps only its first 64.
    const wxScopedCharBuffer dial = engine_dial.utf8_str();
    const wxScopedCharBuffer account = m_sip_account.utf8_str();
    const wxScopedCharBuffer display_name = m_display_name.utf8_str();
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Calling \"%s\": user=\"%s\", display_name=\"%s\", required_ext=\"%s\"",
                           dial.data(), account.data(), display_name.data(), extension.Name());
    // The engine gets the slot array to fill and ProxyCallback with this handler as context. Proxy
    // questions about this call therefore come back to ProxyCallback. The password buffer is a
    // temporary that lasts to the end of this statement, which covers the engine call.
    int result =
        m_engine->Call(m_call_ids, dial.data(), &spVoipHandler::ProxyCallback, this, account.data(),
                       m_password.utf8_str().data(), display_name.data(), extension.List());
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Call: returns %d(%s)", result,
                           GetEngineCodeName(result));
    if (result >= 0)
    {
        m_call_ids[0] = result;
        // m_last_call_id is what OnCallDetailRecord uses to mark a detail record as the latest
        // placed call.
        m_last_call_id = result;
        ++m_call_count;
    }
    else
        m_call_ids[0] = -1;
    return result;
}

// This is called from OnCallStatus when a call ends. An id that IsOurCall refuses changes neither
// the slot nor m_call_count.
bool spVoipHandler::ReleaseCall(int call_id)
{
    if (!IsOurCall(call_id))
        return false;
    m_call_ids[0] = -1;
    --m_call_count;
    return true;
}

// Only the engine is asked to end the call here. The slot is freed later, by OnCallStatus on
// QVE_CALL_STAT_ENDED. Success means the engine returned exactly 0.
bool spVoipHandler::Hangup(int call_id)
{
    if (!IsOurCall(call_id))
        return false;
    // With reverse_mute in the profile, an answered or connected call has its output scaled to 0
    // before the hangup. A call in any other state is hung up without this.
    if (spGlobalSettings::GetInstance()->GetProfile().reverse_mute)
    {
        int state = m_engine->GetCallState(call_id);
        if (state == QVE_CALL_STAT_ANSWERED || state == QVE_CALL_STAT_CONNECTED)
            SetOutputVolumeScale(call_id, 0.0f);
    }
    int result = m_engine->Hangup(call_id);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Hangup on call_id=%d returns %d(%s)", call_id, result,
                           GetEngineCodeName(result));
    return result == 0;
}

// The tone is sent only into a call that IsOurCall accepts. The engine's result is only logged.
void spVoipHandler::TouchTone(int key, int call_id)
{
    if (!IsOurCall(call_id))
        return;
    int result = m_engine->TouchTone(call_id, key);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "TouchTone(call_id=%d, key='%c') returns %d", call_id,
                           KeyText(key), result);
}

void spVoipHandler::PlayTouchTone(int key)
{
    // No call id is given, so there is no slot check here.
    int result = m_engine->PlayTouchTone(key);
    spTheTraceLogger.Print(TRACE_VOIP, 2, "PlayTouchTone('%c') returns %d", KeyText(key), result);
}

void spVoipHandler::SetOutputVolumeScale(int call_id, float level)
{
    int result = m_engine->SetOutputVolumeScale(call_id, level);
    spTheTraceLogger.Print(TRACE_VOIP, 2, "SetOutputVolumeScale(call_id=%d, level=%f) returns %d",
                           call_id, static_cast<double>(level), result);
}

void spVoipHandler::RejectCall(int call_id, int sip_code, const char* log_line)
{
    spTheTraceLogger.Print(TRACE_VOIP, 0, "%s", log_line);
    // The log line is written before the refusal, so the reason is on record even if the engine
    // call fails.
    m_engine->Reject(call_id, sip_code); // its answer changes nothing here
}

// The checks run in this order: a foreign registration gets 488, a taken slot gets 486, a missing
// listener gets 486. Only an offer that passes all three fills the slot and is announced.
void spVoipHandler::OnIncomingCall(int call_id, const spIncomingCallInfo* info)
{
    static const spIncomingCallInfo none{};
    // A null info is replaced by one static value-initialized record, so the log and the checks
    // below can read its fields without null tests.
    if (!info)
        info = &none;
    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Incoming Call: call_id=%d, source_address=\"%s\", caller_name=\"%s\", "
                           "caller_id=\"%s\", caller_ip=\"%s\", register_call_id=%d, "
                           "response_timeout=%d",
                           call_id, spLogText(info->source_address), spLogText(info->caller_name),
                           spLogText(info->caller_id), spLogText(info->caller_ip),
                           info->register_call_id, info->response_timeout);
    // Both our registration id and 0 are accepted. With m_register_id 5, an offer for 5 or 0 goes
    // on, and one for 7 is refused with 488.
    if (info->register_call_id != m_register_id && info->register_call_id != 0)
    {
        RejectCall(call_id, SIP_NOT_ACCEPTABLE_HERE,
                   "Incoming Call: call_id does not match the register id and is not 0, call "
                   "rejected.");
        return;
    }
    if (m_call_ids[0] != -1)
    {
        // Busy either way; the log tells our own call's set-up from a call under way.
        RejectCall(call_id, SIP_BUSY_HERE,
                   spIsLocalSetupState(m_engine->GetCallState(m_call_ids[0]))
                       ? "Incoming Call: Call set-up in progress locally. Call rejected."
                       : "Incoming Call: Can't take more calls, call rejected.");
        return;
    }
    spSignalHub* hub = spSignalHub::GetInstance();
    // Nothing in the program answers an offered call: held in the slot it would only block
    // dialing until the caller gives up, so it is refused as busy at once.
    if (hub->m_incoming_call.empty())
    {
        RejectCall(call_id, SIP_BUSY_HERE,
                   "Incoming Call: No one can take the call, call rejected.");
        return;
    }
    // The caller's id and name come from the engine text, together with the strings to show for
    // anonymous and unknown callers.
    const spShownCaller caller =
        spShowCaller(spFromEngineText(info->caller_id), spFromEngineText(info->caller_name),
                     spGetString("ID_STR_ANONYMOUS_CALLER"), spGetString("ID_STR_UNKNOWN_CALLER"));
    // The slot and count are taken before the signal, so slots that react to it already find the
    // call to be ours.
    m_call_ids[0] = call_id;
    ++m_call_count;
    hub->m_incoming_call.emit(call_id, caller.id, caller.name);
}
