// The main window: the dial window of a logged-in subscriber, and the life of the program's
// windows from start-up to shut-down.
#pragma once

#include "app/edition_profile.h"
#include "controls/widget_text.h"
#include "mainframe/call_display.h"
#include "mainframe/audio_slider_handler.h"
#include "mainframe/cc_selector_handler.h"
#include "mainframe/dial_screens.h"
#include "mainframe/input_box_handler.h"
#include "mainframe/input_text_box_handler.h"
#include "mainframe/keypad_handler.h"
#include "mainframe/popup_window.h"

#include <functional>
#include <sigc++/trackable.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <vector>

class spLoginScreen;

// Where the main window hands the record of each ended call (the engine's call id, date,
// location, number, cost, duration text): the local call records, which sit above the window.
// A second record of a call completes the first.
using spCallRecordSink =
    std::function<void(int call_id, const wxString& date, const wxString& location,
                       const wxString& number, const wxString& cost, const wxString& duration)>;

// When the frame builds its window: at once, or when BuildWindow is called.
enum class spFrameBuild
{
    NOW,
    LATER
};

class spMainFrame : public wxFrame, public sigc::trackable
{
public:
    // Connects the frame to the hub and builds the window, hidden, from the layout resource
    // "ID_MAIN_FRAME"; with LATER only the connections, the switches and the come-forward
    // token, and the window waits for BuildWindow.
    explicit spMainFrame(spFrameBuild build = spFrameBuild::NOW);
    ~spMainFrame() override;

    // Whether the loaded layout holds the frame's resource, so that BuildWindow can succeed.
    static bool CanBuild();
    // Builds the window once; false when the layout resource could not be built.
    bool BuildWindow();
    // False until the window was built from the layout resource.
    bool IsBuilt() const { return m_built; }
    // Audio devices, saved account and the login dialog.
    void StartUp();
    void RestorePosition();
    void SavePosition();
    // Hands the saved login, when there is one, to the engine handler.
    void LoadSavedAccount();
    // The end of the window's life: saves what is to be kept, hides the windows, ends the call
    // on screen and destroys the windows once it has ended (or after a bounded wait).
    void Shutdown();
    // Empties the call values and gives them back their normal colour.
    void ResetCallInfo();
    void ShowCallInfo(bool show);
    void SetCallRecordSink(spCallRecordSink sink) { m_call_record_sink = std::move(sink); }

    // Marks the time a call is being placed (the dial tone may run the event loop meanwhile):
    // a quit in that time hides everything at once but destroys the frame only when the
    // placing ends.
    class PlacingCall
    {
    public:
        explicit PlacingCall(spMainFrame* frame);
        ~PlacingCall();
        PlacingCall(const PlacingCall&) = delete;
        PlacingCall& operator=(const PlacingCall&) = delete;

    private:
        spMainFrame* m_frame;
    };

    spLoginScreen* GetLoginScreen() const { return m_login_screen; }
    // The engine's id of the call on screen; -1 when none.
    int GetCallId() const { return m_call_id; }
    // The dial button shows "dial": no call on screen.
    bool IsIdle() const { return m_idle; }
    // The minimal dialer ("DIALER_TYPE" "minimal"), and whether it has a keypad.
    bool IsMinimal() const { return m_profile.minimal; }
    bool HasKeypad() const { return m_profile.keypad; }
    // The quit has run: the window is on its way out.
    bool IsQuitting() const { return m_quitting; }
    // The screen controllers of the number inputs.
    spCCSelectorHandler& GetCCSelectorHandler() { return m_cc_selector_handler; }
    spInputBoxHandler& GetInputBoxHandler() { return m_input_box_handler; }
    spInputTextBoxHandler& GetInputTextBoxHandler() { return m_input_textbox_handler; }
    // The edition's switches the window was built with.
    const spEditionProfile& GetProfile() const { return m_profile; }
    // The login dialog came back with a logout and the window has not been shown since.
    bool IsLoginReopened() const { return m_login_reopened; }
    // What the window shows of the call on screen, and its dial button and compact screens.
    const spCallDisplay& GetCallDisplay() const { return m_call_display; }
    const spDialScreens& GetDialScreens() const { return m_dial_screens; }

private:
    // Tests put a call on screen without placing one.
    friend class spMainFrameTestSeam;

    void BindControllers();
    void PushController(wxEvtHandler* controller);
    void RemoveControllers();
    void FinishShutdown();
    // Finishes a shut-down that waited, once no call is being placed or awaited.
    void FinishShutdownWhenFree();
    void CallEndedOrWaitOver();
    void OnCallEndWait(wxTimerEvent& event);
    void ClearAccountTexts();

    // Hub slots.
    void OnShowLogin(bool clear, bool allow_auto_login, const wxString& message);
    void OnOnline();
    void OnOffline();
    void OnLogout();
    bool OnQuit(bool force);
    void OnShowMainWindow(bool show);
    void OnCallHistory();

    // ----- dialing (main_frame_dialing.cpp) -----------------------------------------------
    // Dials when no call is on screen, hangs up otherwise (also the shortcuts' slot).
    void OnDial();
    void OnDialButton(wxCommandEvent& event);
    void HangUp();
    // The dial string by the call-formatting rules, with the country box's code.
    wxString FormatCallNumber(const wxString& number);
    void OnGuiMakeCall(const wxString& dial_string, const wxString& contact_name);
    void PlaceCall(const wxString& dial_string, const wxString& contact_name);
    void ShowCallError(int code, const wxString& dial_string);
    // False when a muted speaker or microphone is to stay muted: no call then.
    bool CheckAudioMuted();
    void OnDialChar(char c);
    // The number input and the country box (the plain text box in the minimal dialer
    // without keypad).
    bool IsTextBoxMode() const { return m_profile.IsTextBoxMode(); }
    wxString GetTypedNumber();

    // ----- call display (main_frame_call_display.cpp) -------------------------------------
    void OnCallStatus(int call_id, int status, int sip_code, const wxString& reason, int warn_code,
                      const wxString& warn_host, const wxString& warn_text);
    // The end of the call on screen: the dial button back, the recent numbers, no call.
    void EndCall(bool list_call);
    // The call's number among the recent numbers with the destination and the duration text
    // (or the status that stands in its place) as they are on screen.
    void AddShownCallToRecentNumbers();
    void PostTerminationMessage(const wxString& message);
    void OnCallTimer(wxTimerEvent& event);
    void OnCallDuration(int seconds);
    void OnRateInfo(int call_id, double rate, const wxString& rate_text, int time_left,
                    const wxString& country, const wxString& plan);
    void OnLastCallInfo(int duration, const wxString& dialed_number, const wxString& location,
                        bool is_current_call, const wxString& date, const wxString& cost);
    // Hands every finished call of the account to the record sink.
    void OnCallDetail(int call_id, int duration, const wxString& dialed_number,
                      const wxString& location, bool is_current_call, const wxString& date,
                      const wxString& cost);
    void OnBalance(int balance, const wxString& balance_text);
    // The dial button becomes the end-call button when a call begins, and back at its end.
    void ToggleCallButton();
    // The "CALL_ID = %d" notice of the traced call, then its capture closed under its id and
    // the next one started.
    void CloseCallCapture(int call_id);

    // Window events.
    void OnMenuLogin(wxCommandEvent& event);
    void OnMenuLogout(wxCommandEvent& event);
    void OnMenuExit(wxCommandEvent& event);
    void OnMenuClearHistory(wxCommandEvent& event);
    void OnUpdateLogin(wxUpdateUIEvent& event);
    void OnUpdateLogout(wxUpdateUIEvent& event);
    void OnCallHistoryButton(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    // ----- menus (main_frame_menus.cpp) -----------------------------------------------------
    void OnMenuSettings(wxCommandEvent& event);
    void OnMenuCallHistory(wxCommandEvent& event);
    void OnMenuAbout(wxCommandEvent& event);
    void OnMenuAboutLocal(wxCommandEvent& event);
    void OnMenuVersion(wxCommandEvent& event);
    void OnMenuContactUs(wxCommandEvent& event);
    void OnMenuLicense(wxCommandEvent& event);
    void OnMenuVendorWebsite(wxCommandEvent& event);
    void OnMenuCheckForUpdates(wxCommandEvent& event);
    void OnUpdateSettings(wxUpdateUIEvent& event);
    void OnUpdateLicense(wxUpdateUIEvent& event);
    void OnCountryCodeEnter(wxCommandEvent& event);
    // The page of the global setting key (a file format) when it is one of the program's own.
    void OpenOwnPage(const char* key);
    // The vendor's page of the global setting key (an address format).
    void OpenVendorPage(const char* key);
    // The account page named by MY_ACCOUNT_URL, for the account of this run.
    void OpenAccountAddress();
    void OnClose(wxCloseEvent& event);

    // The screen controllers, built before the frame's own hub connections and in this order.
    spPopupWindow m_popup_window;
    spKeypadHandler m_keypad_handler;
    spCCSelectorHandler m_cc_selector_handler;
    spInputBoxHandler m_input_box_handler;
    spInputTextBoxHandler m_input_textbox_handler;
    spAudioSliderHandler m_audio_slider_handler;
    std::vector<wxEvtHandler*> m_pushed_controllers;

    // Layout switches.
    spEditionProfile m_profile; // the edition's switches

    // Call and window state.
    int m_call_id = -1;
    bool m_idle = true;
    bool m_placing_call = false;
    bool m_hangup_requested = false;
    wxString m_last_number;
    wxString m_last_country_code;
    // The engine's summary of the call on screen came before its end and is listed in the
    // recent numbers already, so the end adds no entry of its own.
    bool m_summary_listed = false;
    spLoginScreen* m_login_screen = nullptr;
    bool m_login_reopened = false;
    bool m_position_restored = false;
    bool m_quitting = false;

    // The rooms of the window: the call display and the dial button with the compact screens.
    spCallDisplay m_call_display;
    spDialScreens m_dial_screens;

    spCallRecordSink m_call_record_sink;

    bool m_built = false;
    bool m_window_up = false; // shown on request and not hidden since
    bool m_first_run = false;
    bool m_destroy_deferred = false;
    // The quit ended the call on screen and waits for the engine's end of it.
    bool m_awaiting_call_end = false;
    wxTimer m_call_end_wait;

    wxDECLARE_EVENT_TABLE();
};
