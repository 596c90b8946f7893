// The login dialog's requests and controls: starting, ending and cancelling a login, the keys
// of the key filter, the other buttons and the update-UI rules.
#include "mainframe/login_screen.h"

#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "engine/voip_handler.h"
#include "mainframe/login_rules.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

// ---- Starting, ending and cancelling a login --------------------------------------------

bool spLoginScreen::FieldsMissing()
{
    // What the user typed counts, also when no idle time has passed since.
    TransferDataFromWindow();
    // Either field empty counts as missing; callers then show the missing-data box and start
    // nothing.
    return m_entered_username.empty() || m_entered_password.empty();
}

void spLoginScreen::ShowMissingData()
{
    spMessageBox(spGetString("ID_STR_LOGIN_MISSING_DATA"), spGetString("ID_MAIN_FRAME_TITLE"),
                 wxOK | wxICON_ERROR, this);
}

bool spLoginScreen::SaveLogin(const wxString& name, const wxString& password)
{
    // The plan joins the dialog's choice with the shared-computer setting and both save flags;
    // which fields are stored, cleared or kept is spPlanLoginSave's decision.
    spLoginSavePlan plan =
        spPlanLoginSave(m_save_login, ReadSetting(SETTING_COMPUTER_SHARED),
                        ReadSetting(SETTING_SAVE_USERNAME), ReadSetting(SETTING_SAVE_PASSWORD));
    // A password that cannot be saved whole is not saved at all (nor anything else).
    wxString scrambled;
    // Encoding comes before every write, so a failure returns with all settings as they were; when
    // the plan does not store the password, scrambled stays empty and a non-KEEP password is
    // written as the empty string.
    if (plan.password == spLoginSavePlan::STORE &&
        !spFieldCipher::EncodeSavedPassword(name, password, scrambled))
        return false;
    if (plan.clear_shared)
        spTheSettingsTable.WriteBool(SETTING_COMPUTER_SHARED, false);
    if (plan.write_flags)
    {
        // Both save flags always get the same value.
        spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, plan.flags_value);
        spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, plan.flags_value);
    }
    if (plan.username != spLoginSavePlan::KEEP)
        spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME,
                                       plan.username == spLoginSavePlan::STORE ? name : wxString(),
                                       true);
    if (plan.password != spLoginSavePlan::KEEP)
        spTheSettingsTable.WriteString(SETTING_LOGIN_PASSWORD, scrambled, true);
    return true;
}

void spLoginScreen::StartLogin()
{
    // In the minimal layout the save radio button decides, read at the moment the login starts.
    if (m_minimal && m_save_radio)
        m_save_login = m_save_radio->GetValue();
    // Keyboard and button alike: nothing is kept on a shared computer.
    if (!SaveLogin(m_entered_username, m_entered_password))
    {
        spMessageBox(spGetString("ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE"),
                     spGetString("ID_MAIN_FRAME_TITLE"), wxOK | wxICON_ERROR, this);
        return;
    }
    if (!m_minimal)
        spTheSettingsTable.WriteBool(SETTING_AUTO_LOGIN, m_auto_login);
    // The handler gets the typed account before the login panel goes away.
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->SetUsername(m_entered_username);
    voip->SetPassword(m_entered_password);
    ShowLoginPanel(false);
}

void spLoginScreen::OnOk(wxCommandEvent&)
{
    // Away from the login panel the OK button acts as cancel, so pressing it on a failure or
    // cancel outcome goes back to the login panel.
    if (!m_login_panel->IsShown())
    {
        CancelLogin();
        return;
    }
    if (FieldsMissing())
    {
        ShowMissingData();
        return;
    }
    StartLogin();
}

void spLoginScreen::OnStartLogin(wxKeyEvent& event)
{
    // This check runs before the key is looked at, so any key reaching this slot with an empty
    // field shows the box, on every panel.
    if (FieldsMissing())
    {
        ShowMissingData();
        return;
    }
    int key = event.GetKeyCode();
    bool enter = key == WXK_RETURN;
    // Off the login panel the first Enter sets the toggle and the second clears it and cancels; on
    // the login panel the toggle stays false and each Enter starts the login.
    if (enter)
    {
        if (m_enter_toggle)
            m_enter_toggle = false;
        else if (!m_login_panel->IsShown())
            m_enter_toggle = true;
    }
    // Alt+L only starts a login: off the login panel it is ignored, since only Enter can cancel.
    if (!enter && !(event.AltDown() && key == 'L'))
        return;
    if (m_login_panel->IsShown())
        StartLogin();
    else if (enter && !m_enter_toggle)
        CancelLogin();
}

void spLoginScreen::OnLoginSucceeded()
{
    // A success that arrives after the dialog is hidden changes nothing.
    if (!m_up)
        return;
    m_login_succeeded = true;
    StopAnimation();
    ShowProgress(spFormat(spGetString("ID_STR_LOGIN_SUCCEEDED"), AppName()),
                 "ID_STR_OK_BUTTON_LABEL", m_bmp_ok_up, m_bmp_ok_down);
    // The request is marked done before the dialog hides and the main window is asked for.
    m_request_pending = false;
    HideScreen();
    spVoipHandler::GetInstance()->SetOnline(true);
    spSignalHub::GetInstance()->m_show_main_window.emit(true);
}

void spLoginScreen::OnLoginFailed(int code, const wxString& reason)
{
    // Unlike a success, a failure is shown even when the dialog is not up; the edition's
    // m_tech_details decides how much of code and reason the text carries.
    m_login_succeeded = false;
    StopAnimation();
    ShowOutcome(spLoginFailureMessage(code, reason, m_tech_details, AppName()),
                "ID_STR_RETRY_BUTTON_LABEL", m_bmp_retry_up, m_bmp_retry_down);
    m_request_pending = false;
}

void spLoginScreen::CancelLogin()
{
    // Three cases: a pending request is cancelled with its balance query and the outcome shown;
    // after a success the main window comes up; otherwise the login panel returns.
    if (m_request_pending)
    {
        StopAnimation();
        spVoipHandler::GetInstance()->CancelBalanceQuery();
        ShowOutcome(spFormat(spGetString("ID_STR_LOGIN_CANCELED"), AppName()),
                    "ID_STR_OK_BUTTON_LABEL", m_bmp_ok_up, m_bmp_ok_down);
        m_request_pending = false;
    }
    else if (m_login_succeeded)
    {
        HideScreen();
        spSignalHub::GetInstance()->m_show_main_window.emit(true);
    }
    else
    {
        ShowLoginPanel(true);
    }
}

void spLoginScreen::OnCancel(wxCommandEvent&)
{
    CancelLogin();
}

// ---- Keys from the application's key filter ---------------------------------------------

bool spLoginScreen::SaveRadioHasFocus() const
{
    // FindFocus can return null when no window of the program has focus.
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == m_save_radio || focus == m_not_save_radio);
}

void spLoginScreen::OnAccelKey(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    if ((key == 'O' || key == 'o') && m_login_panel->IsShown())
    {
        // Focus leaves the save radio buttons before the settings dialog opens.
        if (SaveRadioHasFocus() && m_username_field)
            m_username_field->SetFocus();
        spSignalHub::GetInstance()->m_show_settings.emit(this);
    }
    else if (((key == 'C' || key == 'c') && m_logging_in_panel->IsShown()) ||
             ((key == 'K' || key == 'k') && m_error_panel && m_error_panel->IsShown()))
    {
        CancelLogin();
    }
}

void spLoginScreen::OnToggleSaveLogin(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    // Only Left and Up are handled: they pick the save button; other keys leave the choice as it
    // is.
    if ((key == WXK_LEFT || key == WXK_UP) && m_save_radio)
    {
        m_save_radio->SetValue(true);
        m_save_radio->SetFocus();
    }
}

// ---- Other controls ---------------------------------------------------------------------

void spLoginScreen::OnSettings(wxCommandEvent&)
{
    if (SaveRadioHasFocus() && m_username_field)
        m_username_field->SetFocus();
    spSignalHub::GetInstance()->m_show_settings.emit(this);
}

void spLoginScreen::OnExit(wxCommandEvent&)
{
    HideScreen();
    spSignalHub::GetInstance()->m_quit.emit(false);
}

void spLoginScreen::OnClose(wxCloseEvent&)
{
    HideScreen();
    spSignalHub::GetInstance()->m_quit.emit(false);
}

void spLoginScreen::OnSaveLoginClicked(wxCommandEvent&)
{
    // Keep what was typed: the fields are written back from the members below.
    TransferDataFromWindow();
    // Without the save box the flags are written as false.
    bool checked = m_save_check && m_save_check->GetValue();
    spTheSettingsTable.WriteBool(SETTING_SAVE_USERNAME, checked);
    spTheSettingsTable.WriteBool(SETTING_SAVE_PASSWORD, checked);
    // The members are reread from the settings just written, then the fields refilled with what
    // was typed.
    ReadSaveFlags();
    m_auto_login = ReadSetting(SETTING_AUTO_LOGIN);
    TransferDataToWindow();
}

void spLoginScreen::OnSettingsChanged()
{
    if (!m_up)
        return;
    TransferDataFromWindow();
    spVoipHandler* voip = spVoipHandler::GetInstance();
    // Only non-empty values from the handler replace what was typed.
    if (!voip->GetUsername().empty())
        m_entered_username = voip->GetUsername();
    if (!voip->GetPassword().empty())
        m_entered_password = voip->GetPassword();
    ReadSaveFlags();
    m_auto_login = ReadSetting(SETTING_AUTO_LOGIN);
    ShowSaveChoice();
    TransferDataToWindow();
}

void spLoginScreen::OnSaveRadioClick(wxMouseEvent&)
{
    m_save_radio->SetValue(true);
    m_save_radio->SetFocus();
}

void spLoginScreen::OnNotSaveRadioFocus(wxFocusEvent& event)
{
    // Skip keeps the default focus handling.
    event.Skip();
    if (m_not_save_radio && m_not_save_radio->GetValue())
        m_not_save_radio->SetFocus();
}

void spLoginScreen::OnUpdateOk(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    // The minimal layout never disables OK here; FieldsMissing catches empty fields instead.
    if (!m_minimal)
        event.Enable(!m_entered_username.empty() && !m_entered_password.empty());
}

void spLoginScreen::OnUpdateAutoLogin(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    // The auto-login box is enabled only while saving is chosen.
    event.Enable(m_save_login);
}

void spLoginScreen::OnUpdateSaveLogin(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    // The save choice is disabled on a shared computer.
    event.Enable(!m_computer_shared);
}
