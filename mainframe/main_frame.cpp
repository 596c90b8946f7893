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
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace
{
// The call timer's fixed id.
const int CALL_TIMER_ID = 10;

const spSavedPosition MAIN_POSITION = {SETTING_MAIN_X,
                                       SETTING_MAIN_Y,
                                       SETTING_MAIN_W,
                                       SETTING_MAIN_H,
                                       "Main window position restored: (%d,%d)-%dx%d",
                                       "Failed to restore main window position.",
                                       "Main window position saved: (%d,%d)-%dx%d"};

wxWindow* FindWidget(wxWindow* root, const char* name)
{
    return spFindXrc<wxWindow>(root, name);
}

// The layouts a call-information widget is bound in: among the frame's windows in the full
// dialer, in the call-details panel in the minimal one.
enum
{
    IN_FULL = 1,
    IN_MINIMAL = 2,
    IN_BOTH = IN_FULL | IN_MINIMAL
};

const struct
{
    const char* id;
    wxWindow* spCallInfoWidgets::*member;
    int layouts;
} CALL_INFO_WIDGETS[] = {
    {"ID_STATIC_CALLING_DESTINATION_LABEL", &spCallInfoWidgets::destination_label, IN_BOTH},
    {"ID_STATIC_CALLING_DESTINATION", &spCallInfoWidgets::destination, IN_BOTH},
    {"ID_STATIC_COST_PER_MINUTE_LABEL", &spCallInfoWidgets::cost_label, IN_BOTH},
    {"ID_STATIC_COST_PER_MINUTE", &spCallInfoWidgets::cost, IN_BOTH},
    {"ID_STATIC_CALL_TO_LABEL", &spCallInfoWidgets::call_to_label, IN_BOTH},
    {"ID_STATIC_CALL_TO", &spCallInfoWidgets::call_to, IN_BOTH},
    {"ID_STATIC_CALL_DURATION_LABEL", &spCallInfoWidgets::duration_label, IN_BOTH},
    {"ID_STATIC_CALL_DURATION", &spCallInfoWidgets::duration, IN_BOTH},
    {"ID_STATIC_MINUTES_REMAINING_LABEL", &spCallInfoWidgets::minutes_label, IN_FULL},
    {"ID_STATIC_MINUTES_REMAINING", &spCallInfoWidgets::minutes, IN_FULL},
    {"ID_STATIC_CALL_STARTED_LABEL", &spCallInfoWidgets::started_label, IN_BOTH},
    {"ID_STATIC_CALL_STARTED", &spCallInfoWidgets::started, IN_BOTH},
    {"ID_STATIC_CALL_ENDED_COLOR", &spCallInfoWidgets::ended_colour, IN_FULL},
    {"ID_STATIC_DETAIL_CALL_STATUS_LABEL", &spCallInfoWidgets::status_label, IN_MINIMAL},
    {"ID_STATIC_DETAIL_CALL_STATUS", &spCallInfoWidgets::status, IN_MINIMAL},
};

wxString ReadTrimmed(int id)
{
    wxString value;
    spTheSettingsTable.ReadString(id, &value, true);
    return value;
}

void ShowIf(wxWindow* window, bool show)
{
    if (window)
        window->Show(show);
}
} // namespace

spMainFrame::spMainFrame(spFrameBuild build)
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
    m_call_timer.SetOwner(this, CALL_TIMER_ID);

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

    wxXmlResource* xrc = wxXmlResource::Get();
    m_bmp_dial_up = xrc->LoadBitmap("ID_BITMAP_DIAL_UP");
    m_bmp_dial_down = xrc->LoadBitmap("ID_BITMAP_DIAL_DOWN");
    m_bmp_end_up = xrc->LoadBitmap("ID_BITMAP_END_UP");
    m_bmp_end_down = xrc->LoadBitmap("ID_BITMAP_END_DOWN");
    m_bmp_call_history = xrc->LoadBitmap("ID_BITMAP_CALLHISTORY");

    BindWidgets();
    SetTitle(spGetString("ID_MAIN_FRAME_TITLE"));
    SetIcons(spAppIcons());
    BindControllers();
    return true;
}

spMainFrame::~spMainFrame()
{
    RemoveControllers();
    m_call_timer.Stop();
}

void spMainFrame::BindControllers()
{
    if (IsTextBoxMode())
    {
        ShowTextInput();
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

void spMainFrame::ShowTextInput()
{
    // The compact layout holds both kinds of number input and the dial pad; without a pad the
    // plain field stands where the two combo boxes stood.
    for (const char* name :
         {"ID_STATIC_KEY_COUNTRY_LABEL", "ID_COMBOBOX_COUNTRY_CODE", "ID_COMBOBOX_INPUT_BOX"})
        ShowIf(FindWidget(this, name), false);
    ShowIf(FindWidget(this, "ID_TEXTCTRL_INPUT_BOX"), true);
    // Nothing handles the dial pad's buttons here: they are not shown.
    ShowDialPad(false);
    FitTextBoxScreen();
}

void spMainFrame::BindWidgets()
{
    m_dial_button = spFindXrc<spBitmapButton>(this, "ID_BITMAPBUTTON_DIAL");
    m_call_history_button = spFindXrc<spBitmapButton>(this, "ID_BITMAPBUTTON_CALLHISTORY");
    if (m_call_history_button)
        m_call_history_size = m_call_history_button->GetSize();
    if (m_profile.local_call_history)
    {
        m_local_call_history_button =
            spFindXrc<spBitmapButton>(this, "ID_BITMAPBUTTON_LOCAL_CALLHISTORY");
        if (m_local_call_history_button)
            m_local_call_history_size = m_local_call_history_button->GetSize();
    }
    m_balance = FindWidget(this, "ID_STATIC_BALANCE");
    m_divider_one = FindWidget(this, "ID_STATIC_DIVIDER_ONE");
    m_divider_two = FindWidget(this, "ID_STATIC_DIVIDER_TWO");
    if (m_profile.minimal)
    {
        m_combo_bar = FindWidget(this, "ID_COMBO_BAR");
        if (m_profile.keypad)
        {
            m_input_combo = FindWidget(this, "ID_COMBOBOX_INPUT_BOX");
            m_country_combo = FindWidget(this, "ID_COMBOBOX_COUNTRY_CODE");
        }
        else
            m_input_text = FindWidget(this, "ID_TEXTCTRL_INPUT_BOX");
        m_phone_number_label = FindWidget(this, "ID_STATIC_KEY_PHONE_NUMBER_LABEL");
        m_country_label = FindWidget(this, "ID_STATIC_KEY_COUNTRY_LABEL");
        m_account_number = FindWidget(this, "ID_STATIC_ACCOUNT_NUMBER");
        m_account_number_label = FindWidget(this, "ID_STATIC_ACCOUNT_NUMBER_LABEL");
        m_balance_label = FindWidget(this, "ID_STATIC_BALANCE_LABEL");
        CreateCallDetailsPanel();
        return;
    }
    BindCallInfo(this);
    ShowCallInfo(false);
}

void spMainFrame::BindCallInfo(wxWindow* root)
{
    const int layout = m_profile.minimal ? IN_MINIMAL : IN_FULL;
    for (const auto& widget : CALL_INFO_WIDGETS)
        if (widget.layouts & layout)
            m_info.*widget.member = FindWidget(root, widget.id);
}

void spMainFrame::CreateCallDetailsPanel()
{
    m_call_details_panel = wxXmlResource::Get()->LoadPanel(this, "ID_PANEL_CALLDETAILS");
    if (!m_call_details_panel)
        return;
    m_call_details_panel->Hide();
    m_fake_text = FindWidget(this, "ID_FAKE_TEXTCTRL");
    BindCallInfo(m_call_details_panel);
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
        Hide();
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
        spSetWidgetText(m_account_number, username);
}

void spMainFrame::OnOffline()
{
    SetTitle(spGetString("ID_MAIN_FRAME_TITLE"));
}

void spMainFrame::ClearAccountTexts()
{
    spSetWidgetText(m_balance, wxString());
    if (m_profile.minimal)
        spSetWidgetText(m_account_number, wxString());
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
    wxWindow* normal = m_profile.minimal ? m_account_number : m_info.duration_label;
    wxColour colour = normal ? normal->GetForegroundColour() : wxColour();
    for (wxWindow* value : m_info.Values())
    {
        if (!value)
            continue;
        spSetWidgetText(value, wxString());
        if (colour.IsOk())
            value->SetForegroundColour(colour);
    }
    spSignalHub::GetInstance()->m_remove_account_page.emit();
}

void spMainFrame::ShowCallInfo(bool show)
{
    for (wxWindow* window :
         {m_divider_one, m_info.destination_label, m_info.cost_label, m_info.call_to_label,
          m_info.duration_label, m_info.minutes_label, m_divider_two})
        ShowIf(window, show);
    ShowIf(m_info.started_label, false);
    if (!show)
    {
        for (wxWindow* value : m_info.Values())
            spSetWidgetText(value, wxString());
    }
    if (m_info.destination_label && m_info.destination_label->GetParent())
        m_info.destination_label->GetParent()->Layout();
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
    if (m_placing_call)
    {
        // The call path still runs on this frame; it ends the shut-down when it returns.
        m_destroy_deferred = true;
        return;
    }
    FinishShutdown();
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
    if (m_frame->m_destroy_deferred)
    {
        m_frame->m_destroy_deferred = false;
        m_frame->FinishShutdown();
    }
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
    EVT_ACTIVATE(spMainFrame::OnActivate)
    EVT_CLOSE(spMainFrame::OnClose)
wxEND_EVENT_TABLE()
