// The stand-in voice engine behind the library's entries: state, parameters, the engine
// thread with the SIP side on it, and the notifications. Entries may come from any thread.
#pragma once

#include "engine/engine_contract.h"
#include "voiceengine/engine_log.h"
#include "voiceengine/engine_loop.h"
#include "voiceengine/engine_parameters.h"
#include "voiceengine/notification_queue.h"
#include "voiceengine/sip_capture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>

class spSipAgent;

class spVoiceEngine
{
public:
    static spVoiceEngine& GetInstance();

    int Init(QVE_WakeupCallback wakeup);
    int Terminate();

    int Call(int* call_id_cell, const char* dial_string, QVE_ProxyCallback proxy_callback,
             void* context, const char* user, const char* password, const char* display_name,
             const char* const* required_extensions);
    int Register(int* register_id_cell, QVE_ProxyCallback proxy_callback, void* context,
                 const char* user, const char* password, int registration_time,
                 const char* display_name, const char* const* required_extensions);
    int QueryAccountBalance(int* query_id_cell, QVE_ProxyCallback proxy_callback, void* context,
                            const char* user, const char* password);
    int Hangup(int id);
    int Reject(int id, int sip_code);
    int Unregister(int id);
    int GetCallState(int id);
    int TouchTone(int id, int key);
    int PlayTouchTone(int key);
    int SetOutputVolumeScale(int id, float level);
    int SetSoundDevices(int wave_in, int wave_out);

    int SetParameter(int id, const void* value, int length);
    int GetParameter(int id, void* buffer, int length);

    int AddListener(spEngineListener* listener);
    int RemoveListener(spEngineListener* listener);
    int ProcessEvents();

private:
    spVoiceEngine() = default;

    // Runs `work` on the engine thread while the engine runs; QVE_ERR_NOT_INITIALIZED else.
    int OnEngineThread(const std::function<int(spSipAgent&)>& work);
    // The next id of the one id space of calls, registrations and queries (from 1).
    int NewId() { return m_next_id++; }

    std::shared_mutex m_state_mutex; // shared by entries, exclusive for Init and Terminate
    bool m_running = false;          // guarded by m_state_mutex
    spEngineLoop m_loop;
    std::unique_ptr<spSipAgent> m_agent; // lives on the engine thread
    spEngineParameters m_parameters;
    spEngineLog m_log;
    spSipCapture m_capture;
    spNotificationQueue m_notifications;
    std::atomic<int> m_next_id{1};
};
