// The stand-in voice engine's entries.
#include "voiceengine/voice_engine.h"

#include "voiceengine/local_address.h"
#include "voiceengine/re_include.h"
#include "voiceengine/sip_agent.h"

#include <cstring>

// Only the print handler of libre's debug output is used here.
#define DEBUG_MODULE "engine"
#define DEBUG_LEVEL 0
#include <re_dbg.h>

namespace
{
enum
{
    // The agent's Shutdown gets this limit together with spEngineLoop::Quit, which it is handed so
    // that it can end the loop.
    SHUTDOWN_LIMIT_MS = 3000, // Terminate's wait for BYEs, CANCELs and un-REGISTERs
    // A longer dial string is refused in Call before an id is taken: 129 characters give
    // QVE_FAILED.
    MAX_DIAL_STRING = 128
};

// Maps null to an empty string, so the password and the display name may be passed as null.
std::string Text(const char* text)
{
    return text ? text : "";
}

// libre's own warnings go to the engine log, never to the program's standard error: a peer
// that sends garbage must not be able to fill the terminal or a journal line by line.
void OnLibraryMessage(int, const char* text, size_t length, void* log)
{
    // Trailing CR and LF bytes are dropped and the "%.*s" print is bounded by the length, so the
    // text need not end in a NUL. For example, "bad\r\n" with a length of 5 prints as "bad".
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    static_cast<spEngineLog*>(log)->Print("%.*s", static_cast<int>(length), text);
}

// The one required extension the program may name: a SIP option tag, or nothing.
bool RequiredExtension(const char* const* extensions, std::string& name)
{
    name.clear();
    // A null list and an empty list both succeed and leave the name empty.
    if (!extensions || !extensions[0])
        return true;
    // Only the first entry is read. {"100rel", "timer", nullptr} gives "100rel", and "timer" is
    // ignored.
    name = extensions[0];
    return spIsSipToken(name);
}
} // namespace

spVoiceEngine& spVoiceEngine::GetInstance()
{
    static spVoiceEngine engine;
    return engine;
}

int spVoiceEngine::OnEngineThread(const std::function<int(spSipAgent&)>& work)
{
    // The shared lock lets commands run alongside each other while keeping them out of Init and
    // Terminate, so m_agent is neither built nor reset while work uses it.
    std::shared_lock<std::shared_mutex> lock(m_state_mutex);
    if (!m_running)
        return QVE_ERR_NOT_INITIALIZED;
    // This stays QVE_FAILED unless the work actually ran and set it.
    int result = QVE_FAILED;
    if (const int err = m_loop.Run([&] { result = work(*m_agent); }))
    {
        // Run answers an errno value, which is why strerror can describe it.
        m_log.Print("a command for the engine thread could not be queued: %s", std::strerror(err));
        return QVE_FAILED;
    }
    return result;
}

int spVoiceEngine::Init(QVE_WakeupCallback wakeup)
{
    // The exclusive lock waits for every running command before the agent is created.
    std::unique_lock<std::shared_mutex> lock(m_state_mutex);
    if (m_running)
        return QVE_ERR_ALREADY_INITIALIZED;
    // The wake-up is installed before the loop starts and is removed again if the start fails.
    m_notifications.SetWakeup(wakeup);
    m_log.Print("Init");
    dbg_handler_set(&OnLibraryMessage, &m_log);
    // The first function builds the agent and opens it, and its answer becomes the result of
    // Start. The second function destroys the agent.
    const int result = m_loop.Start(
        [this]
        {
            m_agent = std::make_unique<spSipAgent>(m_parameters, m_log, m_capture, m_notifications,
                                                   [this] { return NewId(); });
            return m_agent->Open();
        },
        [this] { m_agent.reset(); });
    if (result != QVE_SUCCESS)
    {
        m_log.Print("Init failed: %d", result);
        m_notifications.SetWakeup(nullptr);
        // A negative code is passed back as it is. Any other failure, such as a positive 12,
        // becomes QVE_FAILED.
        return result < 0 ? result : QVE_FAILED;
    }
    m_running = true;
    return QVE_SUCCESS;
}

int spVoiceEngine::Terminate()
{
    std::unique_lock<std::shared_mutex> lock(m_state_mutex);
    if (!m_running)
        return QVE_ERR_NOT_INITIALIZED;
    m_log.Print("Terminate");
    // The wake-up is cleared before the stop, so the program is not woken while the agent shuts
    // down.
    m_notifications.SetWakeup(nullptr);
    if (const int err =
            m_loop.Stop([this] { m_agent->Shutdown(SHUTDOWN_LIMIT_MS, &spEngineLoop::Quit); }))
    {
        // The engine still runs, without wake-ups; a later Terminate may try again.
        m_log.Print("Terminate failed: the stop could not be queued: %s", std::strerror(err));
        return QVE_FAILED;
    }
    // Notifications that are still waiting are cleared only after the stop was queued. They remain
    // if the stop could not be queued.
    m_notifications.Clear();
    m_running = false;
    m_log.Print("Terminated");
    return QVE_SUCCESS;
}

int spVoiceEngine::Call(int* call_id_cell, const char* dial_string,
                        QVE_ProxyCallback proxy_callback, void* context, const char* user,
                        const char* password, const char* display_name,
                        const char* const* required_extensions)
{
    std::string extension;
    // Input is checked before NewId is called, so a refused call uses up no id.
    if (!dial_string || !*dial_string || std::strlen(dial_string) > MAX_DIAL_STRING || !user ||
        !*user || !RequiredExtension(required_extensions, extension))
        return QVE_FAILED;
    spTaskSetup setup{proxy_callback, context, user, Text(password), Text(display_name)};
    const std::string dial = dial_string;
    // Calls, registrations and queries all draw their ids from the same counter. Two calls with a
    // registration between them get, for example, 1 and 3.
    const int id = NewId();
    // The cell gets the id before StartCall runs, so it holds the id even when the start fails and
    // an error code is returned.
    if (call_id_cell)
        *call_id_cell = id;
    const int result = OnEngineThread([&](spSipAgent& agent)
                                      { return agent.StartCall(id, setup, dial, extension); });
    // On success the caller gets the id, which counts from 1. Any other result is the error code
    // from the engine thread.
    return result == QVE_SUCCESS ? id : result;
}

int spVoiceEngine::Register(int* register_id_cell, QVE_ProxyCallback proxy_callback, void* context,
                            const char* user, const char* password, int registration_time,
                            const char* display_name, const char* const* required_extensions)
{
    std::string extension;
    if (!user || !*user || !RequiredExtension(required_extensions, extension))
        return QVE_FAILED;
    spTaskSetup setup{proxy_callback, context, user, Text(password), Text(display_name)};
    const int id = NewId();
    if (register_id_cell)
        *register_id_cell = id;
    const int result = OnEngineThread(
        [&](spSipAgent& agent)
        { return agent.StartRegistration(id, setup, registration_time, extension); });
    return result == QVE_SUCCESS ? id : result;
}

int spVoiceEngine::QueryAccountBalance(int* query_id_cell, QVE_ProxyCallback proxy_callback,
                                       void* context, const char* user, const char* password)
{
    if (!user || !*user)
        return QVE_FAILED;
    // A balance query carries no display name.
    spTaskSetup setup{proxy_callback, context, user, Text(password), std::string()};
    const int id = NewId();
    if (query_id_cell)
        *query_id_cell = id;
    const int result =
        OnEngineThread([&](spSipAgent& agent) { return agent.StartBalanceQuery(id, setup); });
    return result == QVE_SUCCESS ? id : result;
}

int spVoiceEngine::Hangup(int id)
{
    return OnEngineThread([id](spSipAgent& agent) { return agent.Hangup(id); });
}

int spVoiceEngine::Reject(int id, int sip_code)
{
    return OnEngineThread([=](spSipAgent& agent) { return agent.Reject(id, sip_code); });
}

int spVoiceEngine::Unregister(int id)
{
    return OnEngineThread([id](spSipAgent& agent) { return agent.Unregister(id); });
}

int spVoiceEngine::GetCallState(int id)
{
    return OnEngineThread([id](spSipAgent& agent) { return agent.CallState(id); });
}

int spVoiceEngine::TouchTone(int id, int key)
{
    return OnEngineThread([=](spSipAgent& agent) { return agent.TouchTone(id, key); });
}

int spVoiceEngine::PlayTouchTone(int key)
{
    return OnEngineThread([=](spSipAgent& agent) { return agent.PlayTouchTone(key); });
}

int spVoiceEngine::SetOutputVolumeScale(int id, float level)
{
    return OnEngineThread([=](spSipAgent& agent) { return agent.SetOutputVolumeScale(id, level); });
}

int spVoiceEngine::SetSoundDevices(int wave_in, int wave_out)
{
    return OnEngineThread([=](spSipAgent& agent)
                          { return agent.SetSoundDevices(wave_in, wave_out); });
}

int spVoiceEngine::SetParameter(int id, const void* value, int length)
{
    // This needs no Init and takes no state lock. A parameter is stored even when the engine does
    // not run.
    if (!m_parameters.Set(id, value, length))
        return QVE_FAILED;
    switch (id)
    {
    case ENGINE_PARAM_LOG_ENABLE:
        m_log.SetEnabled(m_parameters.GetInt(id, 0) != 0);
        break;
    case ENGINE_PARAM_LOG_FILE:
        m_log.SetFile(m_parameters.GetText(id, ""));
        break;
    case ENGINE_PARAM_LOG_LEVEL:
        m_log.SetLevel(m_parameters.GetInt(id, 0));
        break;
    // The byte limit applies to both the log and the capture.
    case ENGINE_PARAM_LOG_LIMIT_BYTES:
        m_log.SetLimit(m_parameters.GetInt(id, 0));
        m_capture.SetLimit(m_parameters.GetInt(id, 0));
        break;
    case ENGINE_PARAM_CAPTURE_FILE:
        // A capture file that cannot be set makes the call fail.
        if (!m_capture.SetFile(m_parameters.GetText(id, "")))
            return QVE_FAILED;
        break;
    default:
        break;
    }
    return QVE_SUCCESS;
}

int spVoiceEngine::GetParameter(int id, void* buffer, int length)
{
    if (!buffer || length <= 0)
        return QVE_FAILED;
    std::string text;
    // The MAC address is worked out afresh on each read rather than read back from the parameters.
    if (id == ENGINE_PARAM_MAC_ADDRESS)
        text = spMacAddress();
    else
        text = m_parameters.ReadBack(id);
    // One byte is kept for the NUL. With a length of 8, "00:11:22:33:44:55" comes back as
    // "00:11:2", and a length of 1 gives an empty string.
    const size_t size = std::min(text.size(), static_cast<size_t>(length) - 1);
    std::memcpy(buffer, text.data(), size);
    static_cast<char*>(buffer)[size] = '\0';
    return QVE_SUCCESS;
}

int spVoiceEngine::AddListener(spEngineListener* listener)
{
    // A null listener is refused before the queue is touched.
    return listener ? m_notifications.AddListener(listener) : QVE_FAILED;
}

int spVoiceEngine::RemoveListener(spEngineListener* listener)
{
    // Removing a null listener answers with QVE_EER_LISTENER_NOT_FOUND.
    return listener ? m_notifications.RemoveListener(listener) : QVE_EER_LISTENER_NOT_FOUND;
}

int spVoiceEngine::ProcessEvents()
{
    // ProcessEvents answers QVE_SUCCESS whatever Deliver finds, and it needs no Init.
    m_notifications.Deliver();
    return QVE_SUCCESS;
}
