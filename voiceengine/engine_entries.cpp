// The library's one exported function, QVE_GetEntry: the entry for each ordinal the program
// calls, null for the rest. Every entry forwards to the engine singleton.
#include "engine/engine_contract.h"
#include "platform/audio/audio_server.h"
#include "voiceengine/voice_engine.h"

namespace
{
// The library's sound server connection runs a thread that calls into the library's code: it
// ends as the program unloads the library, not afterwards.
struct spEndSoundOnUnload
{
    // A static at namespace scope, so this runs when the library's statics are destroyed, before
    // its code is unmapped.
    ~spEndSoundOnUnload() { spAudioServer::Shutdown(); }
} g_end_sound_on_unload;

// Every entry below reaches the engine through this one accessor.
spVoiceEngine& Engine()
{
    return spVoiceEngine::GetInstance();
}

// Each wrapper returns the engine's result unchanged.
int Init(QVE_WakeupCallback wakeup)
{
    return Engine().Init(wakeup);
}

int Terminate()
{
    return Engine().Terminate();
}

int TouchTone(int call_id, int key)
{
    return Engine().TouchTone(call_id, key);
}

int PlayTouchTone(int key)
{
    return Engine().PlayTouchTone(key);
}

int Hangup(int call_id)
{
    return Engine().Hangup(call_id);
}

int Reject(int call_id, int sip_code)
{
    return Engine().Reject(call_id, sip_code);
}

int SetOutputVolumeScale(int call_id, float level)
{
    return Engine().SetOutputVolumeScale(call_id, level);
}

int SetSoundDevices(int wave_in, int wave_out)
{
    return Engine().SetSoundDevices(wave_in, wave_out);
}

int GetCallState(int call_id)
{
    return Engine().GetCallState(call_id);
}

int SetParameter(int id, const void* value, int length)
{
    return Engine().SetParameter(id, value, length);
}

int GetParameter(int id, void* buffer, int length)
{
    return Engine().GetParameter(id, buffer, length);
}

int Unregister(int register_id)
{
    return Engine().Unregister(register_id);
}

int ProcessEvents()
{
    return Engine().ProcessEvents();
}

int Call(int* call_id_cell, const char* dial_string, QVE_ProxyCallback proxy_callback,
         void* context, const char* user, const char* password, const char* display_name,
         const char* const* required_extensions)
{
    return Engine().Call(call_id_cell, dial_string, proxy_callback, context, user, password,
                         display_name, required_extensions);
}

int AddListener(spEngineListener* listener)
{
    return Engine().AddListener(listener);
}

int RemoveListener(spEngineListener* listener)
{
    return Engine().RemoveListener(listener);
}

// The last three integers are accepted for the program's signature and ignored.
int Register(int* register_id_cell, QVE_ProxyCallback proxy_callback, void* context,
             const char* user, const char* password, int registration_time,
             const char* display_name, const char* const* required_extensions, int, int, int)
{
    return Engine().Register(register_id_cell, proxy_callback, context, user, password,
                             registration_time, display_name, required_extensions);
}

// The two trailing integers are likewise part of the signature only.
int QueryAccountBalance(int* query_id_cell, QVE_ProxyCallback proxy_callback, void* context,
                        const char* user, const char* password, int, int)
{
    return Engine().QueryAccountBalance(query_id_cell, proxy_callback, context, user, password);
}

// Each entry keeps the exact type the program calls it through.
template <typename Fn> void* Entry(Fn fn)
{
    // Callers name Fn explicitly, so a wrapper whose signature differs from the contract's type
    // fails to convert and does not compile; the cast to void* is the conditionally supported one
    // that dlsym also relies on.
    return reinterpret_cast<void*>(fn);
}
} // namespace

// extern "C" keeps the name unmangled and default visibility exports it even when the library
// hides its other symbols, so the program can look it up by name.
extern "C" __attribute__((visibility("default"))) void* QVE_GetEntry(int ordinal)
{
    switch (ordinal)
    {
    case QVE_ORD_INIT:
        return Entry<QVE_InitFn>(&Init);
    case QVE_ORD_TERMINATE:
        return Entry<QVE_TerminateFn>(&Terminate);
    case QVE_ORD_TOUCH_TONE:
        return Entry<QVE_TouchToneFn>(&TouchTone);
    case QVE_ORD_PLAY_TOUCH_TONE:
        return Entry<QVE_PlayTouchToneFn>(&PlayTouchTone);
    case QVE_ORD_HANGUP:
        return Entry<QVE_HangupFn>(&Hangup);
    case QVE_ORD_REJECT:
        return Entry<QVE_RejectFn>(&Reject);
    case QVE_ORD_SET_OUTPUT_VOLUME_SCALE:
        return Entry<QVE_SetOutputVolumeScaleFn>(&SetOutputVolumeScale);
    case QVE_ORD_SET_SOUND_DEVICES:
        return Entry<QVE_SetSoundDevicesFn>(&SetSoundDevices);
    case QVE_ORD_GET_CALL_STATE:
        return Entry<QVE_GetCallStateFn>(&GetCallState);
    case QVE_ORD_SET_PARAMETER:
        return Entry<QVE_SetParameterFn>(&SetParameter);
    case QVE_ORD_GET_PARAMETER:
        return Entry<QVE_GetParameterFn>(&GetParameter);
    case QVE_ORD_UNREGISTER:
        return Entry<QVE_UnregisterFn>(&Unregister);
    case QVE_ORD_PROCESS_EVENTS:
        return Entry<QVE_ProcessEventsFn>(&ProcessEvents);
    case QVE_ORD_CALL:
        return Entry<QVE_CallFn>(&Call);
    case QVE_ORD_ADD_LISTENER:
        return Entry<QVE_AddListenerFn>(&AddListener);
    case QVE_ORD_REMOVE_LISTENER:
        return Entry<QVE_RemoveListenerFn>(&RemoveListener);
    case QVE_ORD_REGISTER:
        return Entry<QVE_RegisterFn>(&Register);
    case QVE_ORD_QUERY_ACCOUNT_BALANCE:
        return Entry<QVE_QueryAccountBalanceFn>(&QueryAccountBalance);
    // A null entry lets the program tell that an ordinal is not provided.
    default:
        return nullptr;
    }
}
