// The application object: brings the program's services up and down in a fixed order.
#pragma once

#include <memory>
#include <wx/app.h>
#include <wx/intl.h>

class wxSingleInstanceChecker;
class spAboutScreen;
class spCallHistoryScreen;
class spInstanceChannel;
class spMainFrame;

class GUI : public wxApp
{
public:
    GUI();
    ~GUI() override;

    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // The start-up: true lets the event loop run.
    bool OnInit() override;
    // The shut-down, after a start-up that answered true.
    int OnExit() override;

    // The auto-start command as the autostart entry holds it: the absolute program path quoted
    // as desktop entries require, a blank and "-auto"; empty when the path cannot be given.
    wxString GetAutoStartCommand() const;
    // True once every component agreed to quit at the end of the desktop session.
    bool IsSessionEndAnswered() const { return m_session_end_answered; }
    // True when this start found the program running already and brought its window to the
    // front: the start ends there, and successfully.
    static bool HandedOver() { return ms_handed_over; }

private:
    // ----- start-up steps, in their order ---------------------------------------------------
    void UseProgramFolder();
    void SetUpTraceLog();
    bool LoadGlobalSettings();
    bool OpenUserSettings();
    // The box that says, once a run, that a setting could not be saved.
    void ShowSettingsNotSaved();
    void ApplyTraceSwitch();
    bool LoadStrings();
    // Hands the volume sliders the texts of the box a disabled slider shows; the string table
    // keeps owning them.
    void LoadVolumeWarningTexts();
    // False when another instance of this user runs (it is asked to come forward).
    bool CheckSingleInstance();
    void AddImageHandlers();
    void ListenForSessionEnd();
    bool StartEngine();
    bool LoadLayout();
    spMainFrame* CreateMainWindow();
    // Builds the main window's widgets once the login dialog is on the screen; false when the
    // layout could not build them.
    bool BuildMainWindow(spMainFrame* frame);
    void ConnectCallRecords(spMainFrame* frame);
    // Logs the failed step, shows the one error box and answers false.
    bool Fail(const char* log_line);

    // ----- shut-down steps ----------------------------------------------------------------
    // Ends and releases the voice engine when it runs.
    void StopEngine();
    void ReleaseCallRecords();
    void CloseSettings();

    // ----- end of the desktop session -------------------------------------------------------
    // Asks every component to quit (SIGTERM, SIGHUP, SIGINT).
    void OnQueryEndSession(wxCloseEvent& event);
    static void OnTerminateSignal(int signal);

    // ----- the keyboard -------------------------------------------------------------------
    // Every key event that no window took: keyboard dialing and the screens' shortcuts.
    void OnKey(wxKeyEvent& event);

    bool m_ide = false;
    bool m_engine_ready = false;
    bool m_cdr_list_connected = false;
    bool m_session_end_answered = false;
    // The main window is being built: a termination signal waits for the event loop.
    bool m_starting = false;
    bool m_signal_while_starting = false;
    // The key filter's toggles of the login shortcuts, and the last key down.
    bool m_login_key_armed = false;
    bool m_login_enter_armed = false;
    int m_last_key_down = 0;
    std::unique_ptr<wxSingleInstanceChecker> m_instance_checker;
    static bool ms_handed_over;
    wxLocale m_locale;                               // the language of the user interface
    const wxLanguageInfo* m_language_info = nullptr; // its entry in the toolkit's table, or null
    std::unique_ptr<spInstanceChannel> m_instance_channel;
    // The screens of the records, built before the main window: they sit above it.
    std::unique_ptr<spAboutScreen> m_about_screen;
    std::unique_ptr<spCallHistoryScreen> m_call_history_screen;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(GUI);
