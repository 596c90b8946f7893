// The voice engine handler: the single call slot.
#include "engine/voip_handler.h"

#include "app/global_settings.h"
#include "app/trace_logger.h"
#include "engine/engine_api.h"

bool spVoipHandler::ReleaseCall(int call_id)
{
    if (!IsOurCall(call_id))
        return false;
    m_call_ids[0] = -1;
    --m_call_count;
    return true;
}

bool spVoipHandler::Hangup(int call_id)
{
    if (!IsOurCall(call_id))
        return false;
    if (spGlobalSettings::GetInstance()->Is("REVERSE_MUTE", "true"))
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

void spVoipHandler::SetOutputVolumeScale(int call_id, float level)
{
    int result = m_engine->SetOutputVolumeScale(call_id, level);
    spTheTraceLogger.Print(TRACE_VOIP, 2, "SetOutputVolumeScale(call_id=%d, level=%f) returns %d",
                           call_id, static_cast<double>(level), result);
}
