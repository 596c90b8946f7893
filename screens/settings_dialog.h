// The settings dialog: every setting the user can change, on four pages (or, in the compact
// layout, one options panel), validated and applied by OK.
#pragma once

#include <vector>
#include <wx/dialog.h>

class spImageListBox;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxRadioBox;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;
struct spUdpPorts;

// Built from the layout resource "ID_DIALOG_SETTINGS" each time it is opened, shown modally
// and destroyed when it closes (OnShowSettings). GUI thread only.
class spSettingsDialog : public wxDialog
{
public:
    // What the program does once the dialog has closed.
    enum Outcome
    {
        OUTCOME_NONE,             // cancelled
        OUTCOME_SETTINGS_CHANGED, // the hub's m_settings_changed
        OUTCOME_LOGOUT,           // m_logout: the login or the SIP server changed while online
        OUTCOME_QUIT,             // m_quit (false), then a new start takes the changes
    };

    spSettingsDialog() = default;

    // Builds the dialog over parent; false when the layout has no "ID_DIALOG_SETTINGS".
    bool Create(wxWindow* parent);
    // Shows page index (0 mode, 1 audio devices, 2 network, 3 log) and remembers it as the
    // last one visited; the compact layout keeps its options panel instead.
    void ShowPage(int index);
    // The dialog's error box over text; then the network page and the focus on control.
    void ShowMessage(const wxString& text, wxWindow* control);
    // True when field holds a port (1 to 65535, or 0 to 65535 when zero is allowed), left in
    // out; else the error box (what follows the number, or the number out of range), and false.
    bool ValidatePort(wxTextCtrl* field, int* out, bool zero_refused);
    // Writes the autostart entry, or removes it, as the auto-start box says. Answers whether
    // the program starts with the desktop now: the box's value, or when the entry could not be
    // written or removed, whether an entry is there.
    bool ApplyAutoStart();

    bool IsMinimal() const { return m_minimal; }

    // Hub slot of m_show_settings: the dialog over parent (the main window when null),
    // modal; once it has closed and gone, the hub hears what follows from OK.
    static void OnShowSettings(wxWindow* parent);
    static void ConnectHub();

private:
    // Tests reset the process-wide port question.
    friend class spSettingsDialogTestSeam;

    // ----- construction steps, in their order -------------------------------------------------
    void FindControls();
    void FillDeviceChoices();
    void BindControls();
    void BindLogin();
    void FillLanguages();
    void SelectLanguage();
    void BindLogPage();
    void SizePages();
    void ShowFirstPage();

    // ----- OK, in its order; false means the dialog stays open -----------------------------
    bool CheckLogin();
    bool CheckProxies(int* default_port, int* backup_port);
    bool CheckPorts(spUdpPorts* ports);
    bool AskLoginChange(bool* relogin);
    bool AskRegistrarChange(int default_port, int backup_port, bool* relogin);
    void StoreLogin();
    bool ApplyLanguage();
    void ApplyAudio();
    void StoreProxies(int default_port, int backup_port);
    void StoreLogs();
    bool ApplyPorts(bool automatic, const spUdpPorts& ports);
    void ApplyBandwidth();
    // The login's error box: the mode page and the focus on field.
    void ShowLoginMessage(const char* key, wxWindow* field);
    int Ask(const wxString& text, long style);
    // The trace log, the engine's log and the call captures on or off, and the setting.
    void SwitchLogging(bool on);
    bool IsSelected(wxRadioButton* radio) const;
    bool SharedComputer() const;

    // ----- events ---------------------------------------------------------------------------
    void OnPageSelected(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnControlPortText(wxCommandEvent& event);
    void OnVoicePortText(wxCommandEvent& event);
    void OnUpdateLoginUsername(wxUpdateUIEvent& event);
    void OnUpdateLoginPassword(wxUpdateUIEvent& event);
    void OnUpdateSaveLogin(wxUpdateUIEvent& event);
    void OnUpdateUdpPorts(wxUpdateUIEvent& event);
    void OnStartLog(wxCommandEvent& event);
    void OnStopLog(wxCommandEvent& event);
    void OnViewLog(wxCommandEvent& event);
    void OnRemoveLog(wxCommandEvent& event);
    void OnQrtTrace(wxCommandEvent& event);
    void OnUpdateStartLog(wxUpdateUIEvent& event);
    void OnUpdateStopLog(wxUpdateUIEvent& event);
    void OnUpdateLogFiles(wxUpdateUIEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);
    void OnBandwidthRadio(wxCommandEvent& event);
    void OnLanguageRadio(wxCommandEvent& event);

    // ----- state ----------------------------------------------------------------------------
    bool m_minimal = false;
    bool m_ready = false;
    int m_shown_page = -1;
    bool m_logging = false;
    std::vector<wxString> m_language_codes; // compact layout: the codes of the language folders
    Outcome m_outcome = OUTCOME_NONE;
    // Asked once about changed SIP ports, every later OK with manual ports asks again.
    static bool s_ports_changed;

    // Values the controls' validators move in and out.
    bool m_agc = false;
    bool m_vad = false;
    bool m_headphone = false;
    bool m_auto_start = false;
    bool m_auto_login = false;
    wxString m_default_proxy, m_default_port;
    wxString m_backup_proxy, m_backup_port;
    wxString m_control_port, m_control_port2, m_voice_port, m_voice_port2;
    int m_bandwidth_choice = 0;
    int m_bandwidth = 0; // the compact layout's radio box
    wxString m_username, m_password;
    int m_number_logfiles = 0;
    int m_number_logfiles_at_open = 0;

    // ----- windows of the layout ------------------------------------------------------------
    wxPanel* m_settings_panel = nullptr;
    wxPanel* m_pages[4] = {};
    wxPanel* m_options_panel = nullptr;
    spImageListBox* m_page_list = nullptr;
    wxChoice* m_mic = nullptr;
    wxChoice* m_speaker = nullptr;
    wxTextCtrl* m_default_proxy_field = nullptr;
    wxTextCtrl* m_default_port_field = nullptr;
    wxTextCtrl* m_backup_proxy_field = nullptr;
    wxTextCtrl* m_backup_port_field = nullptr;
    wxCheckBox* m_auto_ports = nullptr;
    wxTextCtrl* m_control_port_field = nullptr;
    wxTextCtrl* m_control_port2_field = nullptr;
    wxTextCtrl* m_voice_port_field = nullptr;
    wxTextCtrl* m_voice_port2_field = nullptr;
    wxChoice* m_bandwidth_list = nullptr;
    wxRadioBox* m_bandwidth_radio = nullptr;
    wxRadioButton* m_headset = nullptr;
    wxRadioButton* m_mic_speakers = nullptr;
    wxRadioButton* m_shared = nullptr;
    wxRadioButton* m_not_shared = nullptr;
    wxTextCtrl* m_username_field = nullptr;
    wxTextCtrl* m_password_field = nullptr;
    wxRadioButton* m_save_both = nullptr;
    wxRadioButton* m_save_username = nullptr;
    wxRadioButton* m_save_neither = nullptr;
    wxChoice* m_language_list = nullptr;
    wxRadioBox* m_language_radio = nullptr;
    wxCheckBox* m_qrt_trace = nullptr;
    wxSpinCtrl* m_number_logfiles_spin = nullptr;

    wxDECLARE_EVENT_TABLE();
};
