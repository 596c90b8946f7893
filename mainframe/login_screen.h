// The login dialog: the account name and password, keeping them, and the login request.
#pragma once

#include <sigc++/trackable.h>
#include <wx/bitmap.h>
#include <wx/dialog.h>

class spBitmapButton;
class spWindowDragger;
class wxAnimationCtrlBase;
class wxCheckBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// A top-level dialog without a parent. The main window creates it on its first login request
// and destroys it when it shuts down. Two layouts: the regular one, and the minimal one
// (DIALER_TYPE "minimal") with bitmap buttons, a pair of save radio buttons, an error panel
// and keyboard shortcuts that the application's key filter sends through the hub.
class spLoginScreen : public wxDialog, public sigc::trackable
{
public:
    spLoginScreen();
    ~spLoginScreen() override;

    // Fills the fields (emptied with clear, else the account the engine handler holds), shows
    // the login panel and, with try_auto_login and "/Login/AutoLogin", logs in at once when
    // both fields are filled. A non-empty message replaces the prompt.
    void ShowLogin(bool clear, bool try_auto_login, const wxString& message);
    // Stores the dialog's rectangle in "/Settings/LoginX" ... "/Settings/LoginH".
    void SavePosition();
    // The dialog is up: shown by ShowLogin and not hidden since.
    bool IsUp() const { return m_up; }
    // A login request is out: started, neither answered nor cancelled yet.
    bool IsRequestPending() const { return m_request_pending; }
    // The choice to keep the login (the save box, or the compact layout's save buttons); a
    // shared computer keeps nothing all the same.
    bool SavesLogin() const { return m_save_login; }

private:
    friend class spLoginScreenTestSeam;

    // Building (login_screen.cpp).
    void LoadPanels();
    // The compact layout's error panel and button faces, or the regular layout's prompt.
    void LoadLayoutParts();
    void SetUpFields();
    // The save radio buttons (compact layout) or box, and the auto-login box.
    void SetUpSaveChoice();
    void FindLoggingInWidgets();
    // Both panels drag the dialog.
    void AttachDraggers();
    void ConnectHub();
    // Every panel takes the size of the largest, so that the dialog keeps its size.
    void GiveEveryPanelTheLargestSize();

    void RestorePosition();
    void HideScreen();
    void ShowLoginPanel(bool show);
    void ShowErrorPanel();
    void ShowLoggingIn(bool start);
    void CancelLogin();
    void PutPanel(wxPanel* panel);
    void StopAnimation();
    void RemoveAnimation();
    void ReadSaveFlags();
    // The compact layout's radio buttons as m_save_login says.
    void ShowSaveChoice();
    void StartLogin();
    // Keeps or forgets the login as chosen; false, with nothing written, when the password
    // is to be kept but does not fit the saved field whole.
    bool SaveLogin(const wxString& name, const wxString& password);
    bool FieldsMissing();
    void ShowMissingData();
    void SetPrompt(const wxString& text);
    void SetStatus(wxStaticText* status, const wxString& text);
    // The cancel button's words (regular layout) or faces (minimal layout).
    void SetCancelButton(const char* label_key, const wxBitmap& up, const wxBitmap& down);
    // A state of the request on the logging-in panel.
    void ShowProgress(const wxString& text, const char* label_key, const wxBitmap& up,
                      const wxBitmap& down);
    // The end of a request, read before going back: the error panel in the minimal layout.
    void ShowOutcome(const wxString& text, const char* label_key, const wxBitmap& up,
                     const wxBitmap& down);
    bool SaveRadioHasFocus() const;
    void SetTitleFormatted(const char* key);
    wxString AppName() const;
    static bool ReadSetting(int id);

    // Buttons, fields and the close box.
    void OnOk(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);
    void OnUpdateAutoLogin(wxUpdateUIEvent& event);
    void OnUpdateSaveLogin(wxUpdateUIEvent& event);
    void OnSaveLoginClicked(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSaveRadioClick(wxMouseEvent& event);
    void OnNotSaveRadioFocus(wxFocusEvent& event);

    // Hub slots.
    void OnSettingsChanged();
    void OnLoginRequestSent() {}
    void OnLoginFailed(int code, const wxString& reason);
    void OnLoginSucceeded();
    void OnStartLogin(wxKeyEvent& event);
    void OnAccelKey(wxKeyEvent& event);
    void OnToggleSaveLogin(wxKeyEvent& event);

    wxPanel* m_login_panel = nullptr;
    wxPanel* m_logging_in_panel = nullptr;
    wxPanel* m_error_panel = nullptr;
    wxStaticText* m_prompt = nullptr;
    wxTextCtrl* m_username_field = nullptr;
    wxTextCtrl* m_password_field = nullptr;
    wxCheckBox* m_save_check = nullptr;
    wxRadioButton* m_save_radio = nullptr;
    wxRadioButton* m_not_save_radio = nullptr;
    wxCheckBox* m_auto_login_check = nullptr;
    wxPanel* m_image_panel = nullptr;
    wxStaticText* m_status = nullptr;
    wxWindow* m_cancel_button = nullptr;
    wxStaticText* m_error_status = nullptr;
    spBitmapButton* m_error_button = nullptr;
    wxAnimationCtrlBase* m_animation = nullptr;
    spWindowDragger* m_login_dragger = nullptr;
    spWindowDragger* m_logging_in_dragger = nullptr;

    wxBitmap m_bmp_ok_up, m_bmp_ok_down;
    wxBitmap m_bmp_retry_up, m_bmp_retry_down;
    wxBitmap m_bmp_cancel_up, m_bmp_cancel_down;

    // The fields' values through their validators.
    wxString m_entered_username;
    wxString m_entered_password;
    bool m_save_login = false;
    bool m_save_box = false;
    bool m_auto_login = false;
    bool m_computer_shared = false;
    // The edition's layout and failure texts.
    bool m_minimal = false;
    bool m_tech_details = true;
    // Away from the login panel every second Enter cancels: a press comes as down and up.
    bool m_enter_toggle = false;
    bool m_request_pending = false;
    bool m_login_succeeded = false;
    bool m_position_restored = false;
    bool m_up = false;

    wxDECLARE_EVENT_TABLE();
};
