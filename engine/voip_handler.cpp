// The voice engine handler: construction, start-up and shut-down, engine settings, dispatch.
#include "engine/voip_handler.h"

#include "app/app_events.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/log_directory.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/engine_api.h"
#include "platform/xdg_paths.h"

#include <climits>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

namespace
{
const int BALANCE_QUERY_TIMER_ID = 1;

// The fixed 7-byte value of engine parameters 22 and 24 (no terminating zero).
const char FIXED_PARAM_BYTES[] = {'t', 'a', 'n', 'd', 'r', 'i', 'l'};

// True when text is non-empty and reads entirely as a base-10 integer that fits an int.
bool ParseWholeNumber(const wxString& text, int* value)
{
    long number = 0;
    if (text.empty() || !text.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

unsigned SecondsSince1970()
{
    return static_cast<unsigned>(spNowMillis() / 1000);
}

// The engine writes its log and captures into the log folder but does not make it.
void MakeLogFolder(const char* what)
{
    if (!spMakePrivateDir(LOG_DIRECTORY))
        spTheTraceLogger.Print(TRACE_VOIP, 0, "Cannot make the log folder for the %s", what);
}

// dir + stem + ext, or with "_2", "_3" ... after the stem when that file exists already, so
// that no earlier file (of this run or an earlier one) is overwritten.
wxString FreeFileName(const wxString& dir, const wxString& stem, const wxString& ext)
{
    wxString name = dir + stem + ext;
    for (int n = 2; wxFileExists(name); ++n)
        name = wxString::Format("%s%s_%d%s", dir, stem, n, ext);
    return name;
}

// The toolkit's generic message box, built for a modeless show (it builds itself only in
// ShowModal otherwise).
class spModelessMessageBox : public wxGenericMessageDialog
{
public:
    spModelessMessageBox(wxWindow* parent, const wxString& message, const wxString& caption,
                         long style)
        : wxGenericMessageDialog(parent, message, caption, style)
    {
        DoCreateMsgdialog();
    }
};
} // namespace

spVoipHandler::spVoipHandler() : m_balance_query_timer(this, BALANCE_QUERY_TIMER_ID)
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    m_engine =
        std::make_unique<spEngineApi>(std::string(globals->Get("ENGINE_DLL_NAME").utf8_str()),
                                      std::string(globals->m_app_dir.utf8_str()));
    spSignalHub::GetInstance()->m_audio_devices_changed.connect(
        sigc::mem_fun(*this, &spVoipHandler::OnAudioDevicesChanged));
}

// Neither calls the engine nor touches the hub: both are gone or stopped by now.
spVoipHandler::~spVoipHandler() = default;

// ----- parameters ----------------------------------------------------------------------------

void spVoipHandler::SendInt(int param_id, int value)
{
    int32_t number = value;
    m_engine->SetParameter(param_id, &number, sizeof number);
}

void spVoipHandler::SendByte(int param_id, unsigned char value)
{
    m_engine->SetParameter(param_id, &value, 1);
}

void spVoipHandler::SendText(int param_id, const wxString& value)
{
    wxScopedCharBuffer bytes = value.utf8_str();
    m_engine->SetParameter(param_id, bytes.data(), static_cast<int>(bytes.length()));
}

// A global setting sent as a number only when it is one; its text is logged in any case.
void spVoipHandler::SendGlobalNumber(const char* key, const char* name, int param_id)
{
    wxString text = spGlobalSettings::GetInstance()->Get(key);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Engine Init: %s is set to %s", name,
                           (const char*)text.utf8_str());
    int value = 0;
    if (!ParseWholeNumber(text, &value))
        return;
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Engine Init: Setting %s to %d", name, value);
    SendInt(param_id, value);
}

// ----- start-up and shut-down ------------------------------------------------------------------

bool spVoipHandler::InitEngine()
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    m_proxy_index = spSettingInt(SETTING_LAST_KNOWN_GOOD_PROXY) != 0 ? 1 : 0;

    SendText(ENGINE_PARAM_USER_AGENT, globals->GetUserAgent() + " " + globals->GetVersionNo() +
                                          "." + globals->GetBuildNo() + " SN/");
    SendInt(ENGINE_PARAM_DELAY_VOICE, spSettingInt(SETTING_DELAY_VOICE_ENABLED));
    SendGlobalNumber("ANNEX_B", "Annex B", ENGINE_PARAM_ANNEX_B);
    SendGlobalNumber("ANNEX_A", "Annex A", ENGINE_PARAM_ANNEX_A);
    wxString language = spSettingString(SETTING_LANGUAGE, true);
    if (!language.empty())
        SendText(ENGINE_PARAM_LANGUAGE, language);
    wxString codecs = spSettingString(SETTING_CODEC_PREFERENCES, true);
    if (!codecs.empty())
        SendText(ENGINE_PARAM_CODECS, codecs);

    const int fixed_length = sizeof FIXED_PARAM_BYTES;
    SendInt(ENGINE_PARAM_21, 1);
    m_engine->SetParameter(ENGINE_PARAM_22, FIXED_PARAM_BYTES, fixed_length);
    SendInt(ENGINE_PARAM_23, 1);
    m_engine->SetParameter(ENGINE_PARAM_24, FIXED_PARAM_BYTES, fixed_length);
    SendInt(ENGINE_PARAM_32, 1);
    SendInt(ENGINE_PARAM_49, 1);

    int chaos = 3;
    ParseWholeNumber(globals->Get("CHAOS_SETTING"), &chaos);
    SendInt(ENGINE_PARAM_CHAOS, chaos);

    if (spSettingBool(SETTING_ENABLE_TRACE))
    {
        spTheTraceLogger.Enable(true);
        EnableEngineLog(true);
        if (spSettingBool(SETTING_ENABLE_QRT_TRACE))
            EnableCallCapture(true, -1);
    }
    if (!spSettingBool(SETTING_AUTO_PORT_ASSIGNMENT))
        SetUdpPorts(spSettingInt(SETTING_CONTROL_UDP_PORT), spSettingInt(SETTING_CONTROL_UDP_PORT2),
                    spSettingInt(SETTING_VOICE_UDP_PORT), spSettingInt(SETTING_VOICE_UDP_PORT2));

    int result = InitWithPortFallback();
    if (result != 0)
    {
        spTheTraceLogger.Print(TRACE_VOIP, 0, "Failed to initialize engine, return code=%d (%s)",
                               result, GetEngineCodeName(result));
        return false;
    }

    EnableAEC(spSettingBool(SETTING_ENABLE_AEC));
    SendInt(ENGINE_PARAM_AGC, spSettingBool(SETTING_ENABLE_AGC));
    SendInt(ENGINE_PARAM_VAD, spSettingBool(SETTING_ENABLE_VAD));
    int bandwidth = spSettingInt(SETTING_BANDWIDTH);
    if (bandwidth >= 0 && bandwidth <= 3)
        SendInt(ENGINE_PARAM_BANDWIDTH, bandwidth);

    m_engine->AddListener(this);
    spTheTraceLogger.Print(TRACE_VOIP, 0, "VoipHandler initialized.");
    return true;
}

// Init; when the configured port ranges are taken, once more with automatic ports, which
// become the user's setting for good.
int spVoipHandler::InitWithPortFallback()
{
    int result = m_engine->Init(&spVoipHandler::EngineWakeupCallback);
    if (result != QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE)
        return result;

    spTheTraceLogger.Print(TRACE_VOIP, 0,
                           "Engine Init: Failed to allocate port in range. "
                           "Revert back to auto port assignment...");
    spTheSettingsTable.WriteBool(SETTING_AUTO_PORT_ASSIGNMENT, true);
    SetUdpPorts(0, 0, 0, 0);
    result = m_engine->Init(&spVoipHandler::EngineWakeupCallback);
    if (result == 0)
    {
        // Shown once the event loop runs, after start-up has built the main window.
        wxCommandEvent event(spEVT_SHOW_MESSAGE, 0);
        event.SetString(spGetString("ID_STR_FAILED_TO_ALLOCATE_UDP_PORTS"));
        event.SetInt(wxOK | wxICON_INFORMATION);
        spRunOnGuiThread(*this, event);
    }
    return result;
}

bool spVoipHandler::Shutdown()
{
    m_engine->RemoveListener(this);
    m_stopped = true;
    m_balance_query_timer.Stop();
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Terminating any unfinished calls...");
    if (m_call_ids[0] != -1)
        Hangup(m_call_ids[0]);
    Unregister();
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Calling engine Terminate...");
    int result = m_engine->Terminate();
    spTheTraceLogger.Print(TRACE_VOIP, 0, "Terminate: engine returns %d(%s)", result,
                           GetEngineCodeName(result));
    return result == 0;
}

// ----- engine settings -------------------------------------------------------------------------

void spVoipHandler::EnableEngineLog(bool on)
{
    if (on)
    {
        MakeLogFolder("engine log");
        SendText(ENGINE_PARAM_LOG_FILE,
                 wxString::Format("%sGUI%uENGINE%s", LOG_DIRECTORY, SecondsSince1970(), ".log"));
        SendInt(ENGINE_PARAM_LOG_LEVEL, spSettingInt(SETTING_ENGINE_LOG_LEVEL));
    }
    SendByte(ENGINE_PARAM_LOG_ENABLE, on ? 1 : 0);
}

void spVoipHandler::EnableCallCapture(bool on, int call_id)
{
    if (on)
    {
        MakeLogFolder("call capture");
        m_capture_file =
            FreeFileName(LOG_DIRECTORY, wxString::Format("CALL%u", SecondsSince1970()), ".cap");
        SendText(ENGINE_PARAM_CAPTURE_FILE, m_capture_file);
        return;
    }
    m_engine->SetParameter(ENGINE_PARAM_CAPTURE_FILE, "", 0);
    if (call_id == -1 || m_capture_file.empty() || !wxFileExists(m_capture_file))
        return;
    // Call ids start again with every run: an earlier run's file of the same id stays.
    wxString target = FreeFileName(LOG_DIRECTORY, wxString::Format("%d", call_id), ".cap");
    wxRenameFile(m_capture_file, target, false);
}

void spVoipHandler::EnableAEC(bool on)
{
    if (on)
        SendInt(ENGINE_PARAM_EC_COMPANION, 0);
    SendInt(ENGINE_PARAM_AEC_MODE, on ? 2 : 0);
}

void spVoipHandler::EnableAGC(bool on)
{
    SendInt(ENGINE_PARAM_AGC, on ? 1 : 0);
}

void spVoipHandler::EnableVAD(bool on)
{
    SendInt(ENGINE_PARAM_VAD, on ? 1 : 0);
}

void spVoipHandler::SetBandwidth(int level, bool)
{
    if (level >= 0 && level <= 3)
        SendInt(ENGINE_PARAM_BANDWIDTH, level);
}

void spVoipHandler::SetUdpPorts(int control_min, int control_max, int voice_min, int voice_max)
{
    for (int port : {control_min, control_max, voice_min, voice_max})
        if (port < 0 || port > 65535)
            return;
    spTheTraceLogger.Print(TRACE_VOIP, 1,
                           "spVoipHandler::SetUdpPorts: Control Port=[%d, %d] Voice Port=[%d, %d]",
                           control_min, control_max, voice_min, voice_max);
    SendInt(ENGINE_PARAM_CONTROL_PORT_MIN, control_min);
    SendInt(ENGINE_PARAM_CONTROL_PORT_MAX, control_max);
    SendInt(ENGINE_PARAM_VOICE_PORT_MIN, voice_min);
    SendInt(ENGINE_PARAM_VOICE_PORT_MAX, voice_max);
}

void spVoipHandler::SetSoundDevices(int wave_in, int wave_out)
{
    if (wave_in == m_wave_in_device && wave_out == m_wave_out_device)
        return;
    int result = m_engine->SetSoundDevices(wave_in, wave_out);
    spTheTraceLogger.Print(TRACE_VOIP, 2, "SetSoundDevices(waveInDev=%d, waveOutDev=%d) returns %d",
                           wave_in, wave_out, result);
    if (result == 0)
    {
        m_wave_in_device = wave_in;
        m_wave_out_device = wave_out;
    }
}

void spVoipHandler::OnAudioDevicesChanged(int wave_out, int wave_in)
{
    SetSoundDevices(wave_in, wave_out);
}

wxString spVoipHandler::GetMacAddress()
{
    char buffer[256] = {};
    m_engine->GetParameter(ENGINE_PARAM_MAC_ADDRESS, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    spTheTraceLogger.Print(TRACE_VOIP, 2, "GetMacAddress returns /%s/", buffer);
    return wxString::FromUTF8(buffer);
}

// ----- dispatch to the GUI thread ------------------------------------------------------------

// runs on: engine thread. Touches nothing but the handler's event queue (locked by wx).
void spVoipHandler::EngineWakeupCallback()
{
    if (spVoipHandler* handler = ExistingInstance())
        spRunOnGuiThread(*handler, wxCommandEvent(spEVT_ENGINE_WAKEUP, -1));
}

void spVoipHandler::OnEngineWakeup(wxCommandEvent&)
{
    if (m_stopped)
        return;
    // A listener's slot may run a modal loop that dispatches the next wake-up: the engine's
    // ProcessEvents is not re-entrant, so that wake-up is served when the running one returns.
    if (m_processing_events)
    {
        m_wakeup_deferred = true;
        return;
    }
    m_processing_events = true;
    do
    {
        m_wakeup_deferred = false;
        m_engine->ProcessEvents();
    } while (m_wakeup_deferred && !m_stopped);
    m_processing_events = false;
}

void spVoipHandler::OnProxyResult(wxCommandEvent& event)
{
    spSignalHub::GetInstance()->m_proxy_result.emit(event.GetId(), event.GetInt(),
                                                    event.GetString());
}

void spVoipHandler::OnShowMessage(wxCommandEvent& event)
{
    // A modeless box: the program keeps no reference; it goes with its parent window.
    wxWindow* parent = spGlobalSettings::GetInstance()->m_main_frame;
    auto* box = new spModelessMessageBox(
        parent, event.GetString(), spGlobalSettings::GetInstance()->GetAppName(), event.GetInt());
    box->CentreOnScreen(wxBOTH);
    box->Show();
    box->Raise();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spVoipHandler, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, spEVT_ENGINE_WAKEUP, spVoipHandler::OnEngineWakeup)
    EVT_COMMAND(wxID_ANY, spEVT_PROXY_RESULT, spVoipHandler::OnProxyResult)
    EVT_COMMAND(wxID_ANY, spEVT_SHOW_MESSAGE, spVoipHandler::OnShowMessage)
    EVT_TIMER(BALANCE_QUERY_TIMER_ID, spVoipHandler::OnBalanceQueryTimeout)
wxEND_EVENT_TABLE()
