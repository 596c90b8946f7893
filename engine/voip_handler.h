// The program's single front to the voice engine: start-up and parameters, login by balance
// query, SIP registration and proxy choice, the call slot, and the engine's notifications
// turned into hub signals.
#pragma once

#include "app/singleton.h"
#include "engine/engine_contract.h"

#include <atomic>
#include <memory>
#include <set>
#include <sigc++/trackable.h>
#include <wx/event.h>
#include <wx/timer.h>

class spEngineApi;

class spVoipHandler : public spSingleton<spVoipHandler>,
                      public wxEvtHandler,
                      public spEngineListener,
                      public sigc::trackable
{
public:
    // ----- start-up and shut-down -----------------------------------------------------------
    // Sends the user's parameters and starts the engine; false when it cannot start.
    bool InitEngine();
    // Removes the listener, hangs up, unregisters and terminates; true on a clean stop.
    bool Shutdown();

    // ----- the account ---------------------------------------------------------------------
    // The account name typed at login, and its password (never logged): the login dialog, the
    // main window and the settings dialog read and set them.
    const wxString& GetUsername() const { return m_username; }
    void SetUsername(const wxString& name) { m_username = name; }
    const wxString& GetPassword() const { return m_password; }
    void SetPassword(const wxString& password) { m_password = password; }
    // The SIP account the login's answer named; empty before it and after log-out.
    const wxString& GetSipAccount() const { return m_sip_account; }
    // Logged in (SetOnline).
    bool IsOnline() const { return m_online; }
    // Calls in progress, 0 or 1.
    int GetCallCount() const { return m_call_count; }

    // ----- engine settings ------------------------------------------------------------------
    void EnableEngineLog(bool on);
    // on: a new capture file; off: capturing stops and, for a call id other than -1, the file
    // takes the call's id as its name.
    void EnableCallCapture(bool on, int call_id);
    void EnableAEC(bool on);
    void EnableAGC(bool on);
    void EnableVAD(bool on);
    // A level outside 0..3 is ignored.
    void SetBandwidth(int level, bool direct);
    // Ignored when any port is outside 0..65535; 0 means automatic.
    void SetUdpPorts(int control_min, int control_max, int voice_min, int voice_max);
    // Device numbers of the shared audio layer; -1 is the default device.
    void SetSoundDevices(int wave_in, int wave_out);
    // Slot of the hub's m_audio_devices_changed (wave_out, wave_in).
    void OnAudioDevicesChanged(int wave_out, int wave_in);
    wxString GetMacAddress();

    // ----- login, going online and registration ---------------------------------------------
    // The login request with m_username and m_password; answered by the hub's
    // m_balance_received or m_login_failed (code, reason). A negative engine result answers
    // m_login_failed at once; no answer within m_balance_query_timeout_ms is a 408 failure.
    void QueryAccountBalance();
    // Abandons the pending login request; no signal.
    void CancelBalanceQuery();
    // true after a successful login (registers when "/Login/Register" is set, then
    // m_logged_in); false at log-out (unregisters, then m_logged_out).
    void SetOnline(bool on);
    void Register();
    void Unregister();
    // runs on: engine thread. The engine's question for a SIP proxy; context is the handler.
    static int ProxyCallback(int call_id, int sip_code, const char* reason, int warn_code,
                             const char* warn_host, const char* warn_text, char* proxy_buffer,
                             int proxy_buffer_length, int* proxy_port, const int* our_sip_port,
                             void* context, int* state);

    // ----- the call slot ------------------------------------------------------------------
    bool IsOurCall(int call_id) const { return call_id != -1 && m_call_ids[0] == call_id; }
    // Frees the slot when the id is ours.
    bool ReleaseCall(int call_id);
    // Places a call to the dial string (international prefix put in front, cut to 64
    // characters): the new call id, which takes the slot, or a negative code (-997 while the
    // slot is taken, -1 without a user name).
    int Call(const wxString& dial_string);
    // Ends our call; true when the engine did. The slot stays taken until the call has ended.
    bool Hangup(int call_id);
    // Sends a DTMF key into our call; nothing for any other id.
    void TouchTone(int key, int call_id);
    // Plays a key's tone here, in or out of a call.
    void PlayTouchTone(int key);
    // The playback level of a call, passed to the engine unchecked.
    void SetOutputVolumeScale(int call_id, float level);

    // ----- notifications -------------------------------------------------------------------
    // runs on: engine thread. Asks for ProcessEvents on the GUI thread.
    static void EngineWakeupCallback();

    // spEngineListener: called only inside ProcessEvents, on the GUI thread.
    void OnIncomingCall(int call_id, const spIncomingCallInfo* info) override;
    void OnCallStatus(int call_id, int status, int sip_code, const char* reason, int warn_code,
                      const char* warn_host, const char* warn_text) override;
    void OnHoldStatus(int call_id, int hold_flags) override;
    void OnVoicemailStatus(int register_id, int message_waiting, int new_messages,
                           int old_messages) override;
    void OnUCFStatus(int call_id, int enabled) override;
    void OnEngineNotify(int call_id, const char* event, const char* mime_type,
                        const char* mime_subtype, const char* contents) override;
    void OnRendezvousStatus(bool add, const char* name, const char* description,
                            const char* address, uint16_t port) override;
    void OnBalanceQueryResult(int query_id, const spBalanceInfo* info) override;
    void OnRateInfo(int call_id, const spRateInfo* info) override;
    void OnCallDetail(int type, const void* record) override;

private:
    friend class spSingleton<spVoipHandler>;
    // Tests set up the state that otherwise only the engine's answers build.
    friend class spVoipHandlerTestSeam;

    spVoipHandler();
    ~spVoipHandler() override;

    void OnEngineWakeup(wxCommandEvent& event);
    void OnProxyResult(wxCommandEvent& event);
    void OnShowMessage(wxCommandEvent& event);
    void OnBalanceQueryTimeout(wxTimerEvent& event);

    void SendInt(int param_id, int value);
    void SendByte(int param_id, unsigned char value);
    void SendText(int param_id, const wxString& value);
    void SendGlobalNumber(const char* key, const char* name, int param_id);
    int InitWithPortFallback();
    void ForgetBalanceQuery();
    void SaveGoodProxy();
    void SetRegisterId(int id);
    void OnCallDetailRecord(const spCallDetailInfo& info);
    // Notes that a detail of the call came; false when one had come before.
    bool FirstDetailOf(int call_id);
    void RejectCall(int call_id, int sip_code, const char* log_line);
    wxString ShownAmount(const wxString& currency, const wxString& amount);

    std::unique_ptr<spEngineApi> m_engine;
    int m_call_ids[1] = {-1};
    int m_last_call_id = -1;
    std::set<int> m_detailed_calls; // the latest calls whose detail came
    wxString m_display_name;
    wxString m_username;
    wxString m_capture_file;
    wxString m_sip_account;
    wxString m_password; // never logged
    int m_balance_query_id = -1;
    // Written by the engine through Register's id cell; read by the proxy callback on engine
    // threads, so this program changes it only atomically (SetRegisterId).
    int m_register_id = -1;
    bool m_online = false;
    int m_wave_in_device = -1;
    int m_wave_out_device = -1;
    int m_call_count = 0;
    std::atomic<int> m_proxy_index{0};      // 0 the default proxy, 1 the backup; any thread
    int m_balance_query_timeout_ms = 45000; // an engine answers within 30 s
    wxTimer m_balance_query_timer;
    bool m_processing_events = false; // inside ProcessEvents
    bool m_wakeup_deferred = false;   // a wake-up arrived meanwhile
    bool m_stopped = false;           // from RemoveListener on

    wxDECLARE_EVENT_TABLE();
};
