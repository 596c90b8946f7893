// The main window.
#include "mainframe/main_frame.h"

#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/program_restart.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "controls/app_icons.h"
#include "controls/bitmap_button.h"
#include "controls/xrc_lookup.h"
#include "engine/voip_handler.h"
#include "mainframe/login_screen.h"
#include "mainframe/window_placement.h"
#include "mixer/audio_devices.h"

#include <unistd.h>
#include <wx/app.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace
{
// The call timer's fixed id, and the id of the quit's wait for the end of a call.
const int CALL_TIMER_ID = 10;
const int CALL_END_WAIT_ID = 11;
// How long a quit waits for the end of the call it ended: the engine ends the call, with its
// detail, at the far end's answer to BYE or 2 s after the BYE; a later answer, which completes
// the record while the program runs, is not waited for.
const int CALL_END_WAIT_MS = 2500;

const spSavedPosition MAIN_POSITION = {SETTING_MAIN_X,
                                       SETTING_MAIN_Y,
                                       SETTING_MAIN_W,
                                       SETTING_MAIN_H,
                                       "Main window position restored: (%d,%d)-%dx%d",
                                       "Failed to restore main window position.",
                                       "Main window position saved: (%d,%d)-%dx%d"};

wxString ReadTrimmed(int id)
{
    wxString value;
    spTheSettingsTable.ReadString(id, &value, true);
    return value;
}

} // namespace

spMainFrame::spMainFrame(spFrameBuild build)
    : m_call_display(this, CALL_TIMER_ID, m_cc_selector_handler),
      m_call_end_wait(this, CALL_END_WAIT_ID)
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_make_call.connect(sigc::mem_fun(*this, &spMainFrame::OnGuiMakeCall));
    hub->m_show_login.connect(sigc::mem_fun(*this, &spMainFrame::OnShowLogin));
    hub->m_logged_in.connect(sigc::mem_fun(*this, &spMainFrame::OnOnline));
    hub->m_logged_out.connect(sigc::mem_fun(*this, &spMainFrame::OnOffline));
    hub->m_logout.connect(sigc::mem_fun(*this, &spMainFrame::OnLogout));
    hub->m_quit.connect(sigc::mem_fun(*this, &spMainFrame::OnQuit));
    hub->m_show_main_window.connect(sigc::mem_fun(*this, &spMainFrame::OnShowMainWindow));
    hub->m_call_status.connect(sigc::mem_fun(*this, &spMainFrame::OnCallStatus));
    hub->m_dial_char.connect(sigc::mem_fun(*this, &spMainFrame::OnDialChar));
    hub->m_dial_char_combo.connect(sigc::mem_fun(*this, &spMainFrame::OnDialChar));
    hub->m_balance_changed.connect(sigc::mem_fun(*this, &spMainFrame::OnBalance));
    hub->m_rate_info.connect(sigc::mem_fun(*this, &spMainFrame::OnRateInfo));
    hub->m_call_duration.connect(sigc::mem_fun(*this, &spMainFrame::OnCallDuration));
    hub->m_last_call_info.connect(sigc::mem_fun(*this, &spMainFrame::OnLastCallInfo));
    hub->m_call_detail.connect(sigc::mem_fun(*this, &spMainFrame::OnCallDetail));
    hub->m_dial_shortcut.connect(sigc::mem_fun(*this, &spMainFrame::OnDial));
    hub->m_call_details_shortcut.connect(sigc::mem_fun(*this, &spMainFrame::OnDial));
    hub->m_account_history_shortcut.connect(sigc::mem_fun(*this, &spMainFrame::OnCallHistory));

    // A copy of the account page left by the last run.
    hub->m_remove_account_page.emit();

    m_profile = spGlobalSettings::GetInstance()->GetProfile();

    m_quitting = false;
    // Another start of the program looks for this token to know that a window can come forward.
    spTheSettingsTable.WriteInt(SETTING_MAIN_WINDOW_HANDLE, static_cast<int>(getpid()));
    spTheSettingsTable.ReadBool(SETTING_FIRST_RUN, &m_first_run);
    if (build == spFrameBuild::NOW)
        BuildWindow();
}

bool spMainFrame::CanBuild()
{
    // What the layout loader looks for when it builds the frame: a top-level frame resource.
    const wxXmlNode* node = wxXmlResource::Get()->GetResourceNode("ID_MAIN_FRAME");
    return node && node->GetAttribute("class") == "wxFrame" && node->GetParent() &&
           node->GetParent()->GetName() == "resource";
}

bool spMainFrame::BuildWindow()
{
    if (m_built)
        return true;
    m_built = wxXmlResource::Get()->LoadFrame(this, nullptr, "ID_MAIN_FRAME");
    if (!m_built)
        return false; // a frame the layout could not build has no window to fill
    if (m_profile.minimal)
        SetName("DialScreen");
    // Nothing erases the frame's background but the theme: the drawing context the toolkit
    // would otherwise build for an erase event nobody takes looks up the theme's font and
    // colours on every repaint of anything in the window (every second of a call).
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    m_dial_screens.Bind(this, m_profile);
    wxWindow* info_root = m_profile.minimal ? m_dial_screens.CallDetailsPanel() : this;
    m_call_display.Bind(this, info_root, m_profile);
    SetTitle(spGetString("ID_MAIN_FRAME_TITLE"));
    SetIcons(spAppIcons());
    BindControllers();
    return true;
}

spMainFrame::~spMainFrame()
{
    RemoveControllers();
}

void spMainFrame::BindControllers()
{
    if (IsTextBoxMode())
    {
        m_dial_screens.ShowTextInput();
        if (m_input_textbox_handler.Init(this))
            PushController(&m_input_textbox_handler);
        else
            spTheTraceLogger.Print(
                TRACE_APP, 0, "spMainFrame::spMainFrame, failed to init m_input_textbox_handler");
        return;
    }
    if (m_input_box_handler.Init(this))
        PushController(&m_input_box_handler);
    else
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spMainFrame::spMainFrame, failed to init m_input_box_handler");
    if (m_cc_selector_handler.Init(this))
        PushController(&m_cc_selector_handler);
    else
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spMainFrame::spMainFrame, failed to init m_cc_selector_handler");
    PushController(&m_keypad_handler);
    if (!m_profile.minimal && !m_audio_slider_handler.Init(this))
        spTheTraceLogger.Print(TRACE_APP, 0,
                               "spMainFrame::spMainFrame, failed to init m_audio_slider_handler");
}

void spMainFrame::PushController(wxEvtHandler* controller)
{
    PushEventHandler(controller);
    m_pushed_controllers.push_back(controller);
}

void spMainFrame::RemoveControllers()
{
    for (auto it = m_pushed_controllers.rbegin(); it != m_pushed_controllers.rend(); ++it)
        RemoveEventHandler(*it);
    m_pushed_controllers.clear();
}

// ---- Start-up ---------------------------------------------------------------------------

void spMainFrame::StartUp()
{
    wxString playback = ReadTrimmed(SETTING_PLAYBACK_DEV);
    wxString record = ReadTrimmed(SETTING_RECORD_DEV);
    int playback_id = spAudioDevices::FindWaveOutDevice(playback);
    int record_id = spAudioDevices::FindWaveInDevice(record);
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_audio_devices_changed.emit(playback_id, record_id);
    LoadSavedAccount();
    hub->m_show_login.emit(false, true, wxString());
}

void spMainFrame::LoadSavedAccount()
{
    bool save_username = false, save_password = false;
    spTheSettingsTable.ReadBool(SETTING_SAVE_USERNAME, &save_username);
    spTheSettingsTable.ReadBool(SETTING_SAVE_PASSWORD, &save_password);
    wxString username = save_username ? ReadTrimmed(SETTING_LOGIN_USERNAME) : wxString();
    wxString password;
    if (save_password)
    {
        wxString saved = ReadTrimmed(SETTING_LOGIN_PASSWORD);
        if (!saved.empty())
            spFieldCipher::DecodeSavedPassword(username, saved, password);
    }
    if (username.empty())
        return;
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->SetUsername(username);
    voip->SetPassword(password);
}

void spMainFrame::OnShowLogin(bool clear, bool allow_auto_login, const wxString& message)
{
    if (!m_login_screen)
        m_login_screen = new spLoginScreen;
    m_login_screen->ShowLogin(clear, allow_auto_login, message);
}

// ---- Showing and placing ----------------------------------------------------------------

void spMainFrame::OnShowMainWindow(bool show)
{
    if (!show)
    {
        m_window_up = false;
        spHideWindow(this);
        return;
    }
    // While the login dialog is up, a request to come forward (another start of the
    // program) brings the dialog forward instead.
    if (m_login_screen && m_login_screen->IsUp())
    {
        m_login_screen->Raise();
        return;
    }
    m_login_reopened = false;
    if (m_window_up)
    {
        if (IsIconized())
            Iconize(false);
        Raise();
        return;
    }
    if (!m_position_restored)
    {
        RestorePosition();
        m_position_restored = true;
    }
    spShowHiddenWindow(this);
    m_window_up = true;
    Iconize(false);
    Raise();
}

void spMainFrame::RestorePosition()
{
    if (wxWindow* first = GetChildren().empty() ? nullptr : GetChildren().front())
        first->Layout();
    spRestoreSavedPosition(this, MAIN_POSITION);
}

void spMainFrame::SavePosition()
{
    spStoreSavedPosition(this, MAIN_POSITION);
}

// ---- Online, offline, logging out -------------------------------------------------------

void spMainFrame::OnOnline()
{
    const wxString& username = spVoipHandler::GetInstance()->GetUsername();
    SetTitle(spFormat(spGetString("ID_MAIN_FRAME_TITLE_ONLINE"), spGetString("ID_MAIN_FRAME_TITLE"),
                      username));
    if (m_profile.minimal)
        m_dial_screens.ShowAccountNumber(username);
}

void spMainFrame::OnOffline()
{
    SetTitle(spGetString("ID_MAIN_FRAME_TITLE"));
}

void spMainFrame::ClearAccountTexts()
{
    m_call_display.ShowBalance(wxString());
    if (m_profile.minimal)
        m_dial_screens.ShowAccountNumber(wxString());
}

void spMainFrame::OnLogout()
{
    ResetCallInfo();
    ShowCallInfo(false);
    ClearAccountTexts();
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_main_window.emit(false);
    spVoipHandler::GetInstance()->SetOnline(false);
    hub->m_show_login.emit(false, false, wxString());
    m_login_reopened = true;
}

void spMainFrame::OnMenuLogin(wxCommandEvent&)
{
    spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME, wxString(), true);
    spTheSettingsTable.WriteString(SETTING_LOGIN_PASSWORD, wxString(), true);
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_main_window.emit(false);
    ResetCallInfo();
    ShowCallInfo(false);
    ClearAccountTexts();
    if (IsTextBoxMode())
        m_input_textbox_handler.Clear();
    else
        m_input_box_handler.ClearHistory();
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->SetOnline(false);
    voip->SetUsername(wxString());
    voip->SetPassword(wxString());
    hub->m_show_login.emit(true, false, wxString());
}

void spMainFrame::OnMenuLogout(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_logout.emit();
}

void spMainFrame::OnUpdateLogin(wxUpdateUIEvent& event)
{
    const wxString& username = spVoipHandler::GetInstance()->GetUsername();
    if (!username.empty())
    {
        event.SetText(spFormat(spGetString("ID_STR_MENU_ITEM_CHANGE_ACCOUNT"), username));
        event.Enable(m_call_id == -1);
    }
    else
    {
        event.SetText(spGetString("ID_STR_MENU_ITEM_ENTER_ACCOUNT"));
        event.Enable(true);
    }
}

void spMainFrame::OnUpdateLogout(wxUpdateUIEvent& event)
{
    event.Enable(!spVoipHandler::GetInstance()->GetUsername().empty() && m_call_id == -1);
}

// ---- Call history -----------------------------------------------------------------------

void spMainFrame::OnCallHistoryButton(wxCommandEvent&)
{
    OnCallHistory();
}

// The call-history buttons and shortcut: the local call history when the edition keeps one,
// else the account page, opened by its address when the edition names it ("GET"), else fetched
// from the vendor's web server.
void spMainFrame::OnCallHistory()
{
    // During a call the button ends it (in the minimal dialer it is the end-call button).
    if (!m_idle)
    {
        HangUp();
        return;
    }
    spSignalHub* hub = spSignalHub::GetInstance();
    if (m_profile.local_call_history)
        hub->m_show_call_history.emit(this);
    else if (m_profile.account_page_by_get)
        OpenAccountAddress();
    else
        hub->m_show_account_page.emit(this);
}

// ---- Call information -------------------------------------------------------------------

void spMainFrame::ResetCallInfo()
{
    m_call_display.Reset();
    spSignalHub::GetInstance()->m_remove_account_page.emit();
}

void spMainFrame::ShowCallInfo(bool show)
{
    m_call_display.Show(show);
}

// ---- Quitting ---------------------------------------------------------------------------

bool spMainFrame::OnQuit(bool force)
{
    spTheTraceLogger.Print(TRACE_APP, 1, "spMainFrame::OnQuit, force=%d", force ? 1 : 0);
    if (!force && spVoipHandler::GetInstance()->GetCallCount() != 0)
    {
        int answer =
            spMessageBox(spGetString("ID_STR_UNENDED_CALLS_WARNING_MSG"),
                         spGetString("ID_MAIN_FRAME_TITLE"), wxYES_NO | wxICON_EXCLAMATION, this);
        if (answer != wxYES)
        {
            // The program goes on: nothing starts again when it ends later.
            spRequestRestart(false);
            return false;
        }
    }
    m_quitting = true;
    Shutdown();
    return true;
}

void spMainFrame::Shutdown()
{
    spTheSettingsTable.WriteInt(SETTING_MAIN_WINDOW_HANDLE, 0);
    if (m_first_run)
        spTheSettingsTable.WriteBool(SETTING_FIRST_RUN, false);
    spSignalHub::GetInstance()->m_remove_account_page.emit();
    if (m_login_screen)
    {
        m_login_screen->SavePosition();
        m_login_screen->Destroy();
        m_login_screen = nullptr;
    }
    if (m_position_restored)
        SavePosition();
    RemoveControllers();
    for (wxWindow* window : wxTopLevelWindows)
        window->Hide();
    if (m_call_id != -1)
    {
        // The call ends with the program. Its detail comes with the engine's end of it (from
        // the far end's answer to BYE) and becomes its record: the frame, which hands the
        // detail on, stays until then, for a bounded time.
        HangUp();
        m_awaiting_call_end = true;
        m_call_end_wait.StartOnce(CALL_END_WAIT_MS);
    }
    m_destroy_deferred = true;
    FinishShutdownWhenFree();
}

void spMainFrame::FinishShutdownWhenFree()
{
    // The call path still runs on this frame while a call is placed: it comes back here when it
    // returns, as the end of the call does.
    if (!m_destroy_deferred || m_placing_call || m_awaiting_call_end)
        return;
    m_destroy_deferred = false;
    FinishShutdown();
}

void spMainFrame::CallEndedOrWaitOver()
{
    m_awaiting_call_end = false;
    m_call_end_wait.Stop();
    FinishShutdownWhenFree();
}

void spMainFrame::OnCallEndWait(wxTimerEvent&)
{
    spTheTraceLogger.Print(TRACE_APP, 1,
                           "spMainFrame::Shutdown, the call %d has not ended: the window goes",
                           m_call_id);
    CallEndedOrWaitOver();
}

void spMainFrame::FinishShutdown()
{
    Destroy();
    wxWakeUpIdle();
}

spMainFrame::PlacingCall::PlacingCall(spMainFrame* frame) : m_frame(frame)
{
    m_frame->m_placing_call = true;
}

spMainFrame::PlacingCall::~PlacingCall()
{
    m_frame->m_placing_call = false;
    m_frame->FinishShutdownWhenFree();
}

void spMainFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto())
    {
        if (!spSignalHub::GetInstance()->m_quit.emit(false))
            event.Veto();
        return;
    }
    // A close that cannot be refused; nothing more to do when the quit already ran.
    if (!m_quitting)
        spSignalHub::GetInstance()->m_quit.emit(true);
}

void spMainFrame::OnMenuExit(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_quit.emit(false);
}

void spMainFrame::OnMenuClearHistory(wxCommandEvent&)
{
    m_input_box_handler.ClearHistory();
}

void spMainFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive())
        spSignalHub::GetInstance()->m_focus_input_box.emit();
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spMainFrame, wxFrame)
    EVT_MENU(XRCID("ID_MENUITEM_LOGIN"), spMainFrame::OnMenuLogin)
    EVT_MENU(XRCID("ID_MENUITEM_LOGOUT"), spMainFrame::OnMenuLogout)
    EVT_MENU(XRCID("ID_MENUITEM_EXIT"), spMainFrame::OnMenuExit)
    EVT_MENU(XRCID("ID_MENUITEM_CALL_HISTORY"), spMainFrame::OnMenuCallHistory)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_ABOUT"), spMainFrame::OnMenuAbout)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_ABOUT_LOCAL"), spMainFrame::OnMenuAboutLocal)
    EVT_MENU(XRCID("ID_MENUITEM_SETTINGS"), spMainFrame::OnMenuSettings)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_VENDOR_WEBSITE"), spMainFrame::OnMenuVendorWebsite)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_CHECK_FOR_UPDATES"), spMainFrame::OnMenuCheckForUpdates)
    EVT_MENU(XRCID("ID_MENUITEM_CLEAR_HISTORY"), spMainFrame::OnMenuClearHistory)
    EVT_UPDATE_UI(XRCID("ID_MENUITEM_LOGIN"), spMainFrame::OnUpdateLogin)
    EVT_UPDATE_UI(XRCID("ID_MENUITEM_LOGOUT"), spMainFrame::OnUpdateLogout)
    EVT_UPDATE_UI(XRCID("ID_MENUITEM_SETTINGS"), spMainFrame::OnUpdateSettings)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_VERSION"), spMainFrame::OnMenuVersion)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_CONTACT_US"), spMainFrame::OnMenuContactUs)
    EVT_MENU(XRCID("ID_MENUITEM_HELP_LICENSE"), spMainFrame::OnMenuLicense)
    EVT_UPDATE_UI(XRCID("ID_MENUITEM_HELP_LICENSE"), spMainFrame::OnUpdateLicense)
    EVT_TEXT_ENTER(XRCID("ID_COMBOBOX_COUNTRY_CODE"), spMainFrame::OnCountryCodeEnter)
    EVT_TEXT_ENTER(XRCID("ID_COMBOBOX_INPUT_BOX"), spMainFrame::OnDialButton)
    EVT_TEXT_ENTER(XRCID("ID_TEXTCTRL_INPUT_BOX"), spMainFrame::OnDialButton)
    EVT_TEXT_ENTER(XRCID("ID_FAKE_TEXTCTRL"), spMainFrame::OnCallHistoryButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_DIAL"), spMainFrame::OnDialButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_CALLHISTORY"), spMainFrame::OnCallHistoryButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_LOCAL_CALLHISTORY"), spMainFrame::OnCallHistoryButton)
    EVT_TIMER(CALL_TIMER_ID, spMainFrame::OnCallTimer)
    EVT_TIMER(CALL_END_WAIT_ID, spMainFrame::OnCallEndWait)
    EVT_ACTIVATE(spMainFrame::OnActivate)
    EVT_CLOSE(spMainFrame::OnClose)
wxEND_EVENT_TABLE()
