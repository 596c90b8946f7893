// The login dialog: building it, its panels, the logging-in animation and its position.
#include "mainframe/login_screen.h"

#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/app_icons.h"
#include "controls/bitmap_button.h"
#include "controls/window_dragger.h"
#include "controls/xrc_lookup.h"
#include "engine/voip_handler.h"
#include "mainframe/window_placement.h"
#include "platform/window_fit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/animate.h>
#include <wx/generic/animate.h>
#include <wx/iconbndl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

namespace
{
// The settings ids of the login window's x, y, width and height, with the log texts for a restore,
// a failed restore and a save. RestorePosition and SavePosition both use it, so reading and
// writing go through the same keys.
const spSavedPosition LOGIN_POSITION = {SETTING_LOGIN_X,
                                        SETTING_LOGIN_Y,
                                        SETTING_LOGIN_W,
                                        SETTING_LOGIN_H,
                                        "Login window position restored: (%d,%d)-%dx%d",
                                        "Failed to restore login window position.",
                                        "Login window position saved: (%d,%d)-%dx%d"};

wxBitmap LoadXrcBitmap(const char* name)
{
    return wxXmlResource::Get()->LoadBitmap(name);
}

// At most max characters (no limit without one), of chars only, kept in value.
void LimitField(wxTextCtrl* field, int max, wxString* value, const wxString& chars)
{
    // A field missing from the layout is passed over, so a layout without one still builds.
    if (!field)
        return;
    // A max of 0 or below becomes 0, which SetMaxLength takes as no limit.
    field->SetMaxLength(max > 0 ? max : 0);
    // The validator is bound to value: TransferDataToWindow puts the string into the field, and
    // TransferDataFromWindow reads the typed text back into it. Typed characters outside chars are
    // refused.
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST, value);
    validator.SetCharIncludes(chars);
    field->SetValidator(validator);
}
} // namespace

// ---- Building ---------------------------------------------------------------------------

spLoginScreen::spLoginScreen()
{
    // The panels are loaded first because every later step looks its widgets up in them. The
    // profile is read before LoadLayoutParts because minimal decides which parts load.
    LoadPanels();
    const spEditionProfile& profile = spGlobalSettings::GetInstance()->GetProfile();
    m_minimal = profile.minimal;
    m_tech_details = profile.tech_details;
    LoadLayoutParts();
    SetUpFields();
    SetUpSaveChoice();
    FindLoggingInWidgets();
    AttachDraggers();
    ConnectHub();
    // Runs after the error panel, if any, has been loaded, so all panels are measured.
    GiveEveryPanelTheLargestSize();
    // LoadPanels left the login panel hidden, so ShowLoginPanel passes its early check and really
    // places the login panel in the sizer.
    ShowLoginPanel(true);
    // Fitted only after a panel is in the sizer, so the dialog takes that panel's size.
    spFitToContent(this);
}

void spLoginScreen::LoadPanels()
{
    // Creates this dialog's own window from the resource; every lookup that follows needs it.
    wxXmlResource::Get()->LoadDialog(this, nullptr, "ID_DIALOG_LOGIN");
    SetIcons(spAppIcons());
    // The key filter picks shortcuts by this name. ShowErrorPanel changes it to "LoginScreenError"
    // and ShowLoginPanel puts it back.
    SetName("LoginScreen");
    // Escape means the cancel button; the toolkit would otherwise press the login button.
    SetEscapeId(XRCID("ID_BUTTON_LOGIN_CANCEL"));
    // The fields sit on panels: their validators are reached through them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    // PutPanel needs a sizer, so one is made when the resource gives none.
    if (!GetSizer())
        SetSizer(new wxBoxSizer(wxVERTICAL));

    m_login_panel = wxXmlResource::Get()->LoadPanel(this, "ID_PANEL_LOGIN");
    m_logging_in_panel = wxXmlResource::Get()->LoadPanel(this, "ID_PANEL_LOGGING_IN");
    // Both start hidden; PutPanel shows one panel at a time.
    m_login_panel->Hide();
    m_logging_in_panel->Hide();
}

void spLoginScreen::LoadLayoutParts()
{
    // The regular edition loads only the prompt. The error panel and the bitmaps are not loaded,
    // so everything that uses them checks for null or the edition.
    if (!m_minimal)
    {
        m_prompt = spFindXrc<wxStaticText>(m_login_panel, "ID_STATIC_LOGIN_PROMPT");
        SetPrompt(spGetString("ID_STR_LOGIN_DIALOG_PROMPT_REGULAR"));
        return;
    }
    m_error_panel = wxXmlResource::Get()->LoadPanel(this, "ID_PANEL_LOGGING_ERROR");
    if (m_error_panel)
        m_error_panel->Hide();
    // The up and down bitmap pairs handed to ShowProgress and ShowOutcome, which SetCancelButton
    // puts on the minimal edition's buttons.
    m_bmp_ok_up = LoadXrcBitmap("ID_BITMAP_OK_UP");
    m_bmp_ok_down = LoadXrcBitmap("ID_BITMAP_OK_DOWN");
    m_bmp_retry_up = LoadXrcBitmap("ID_BITMAP_RETRY_UP");
    m_bmp_retry_down = LoadXrcBitmap("ID_BITMAP_RETRY_DOWN");
    m_bmp_cancel_up = LoadXrcBitmap("ID_BITMAP_CANCEL_UP");
    m_bmp_cancel_down = LoadXrcBitmap("ID_BITMAP_CANCEL_DOWN");
}

void spLoginScreen::SetUpFields()
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    // They start at 0, which LimitField takes as no limit.
    int max_name = 0, max_password = 0;
    spTheSettingsTable.ReadInt(SETTING_MAX_USERNAME_CHARS, &max_name);
    spTheSettingsTable.ReadInt(SETTING_MAX_PASSWORD_CHARS, &max_password);
    m_username_field = spFindXrc<wxTextCtrl>(m_login_panel, "ID_TEXTCTRL_LOGIN_USERNAME");
    m_password_field = spFindXrc<wxTextCtrl>(m_login_panel, "ID_TEXTCTRL_LOGIN_PASSWORD");
    // The fields are validated into m_entered_username and m_entered_password, which ShowLogin
    // fills before TransferDataToWindow.
    LimitField(m_username_field, max_name, &m_entered_username,
               globals->Get("USERNAME_CHAR_RANGE"));
    LimitField(m_password_field, max_password, &m_entered_password,
               globals->Get("PASSWORD_CHAR_RANGE"));
}

void spLoginScreen::SetUpSaveChoice()
{
    // The minimal edition offers the choice as two radio buttons. The regular one offers a check
    // box tied to m_save_box.
    if (m_minimal)
    {
        m_save_radio = spFindXrc<wxRadioButton>(m_login_panel, "ID_RADIOBUTTON_SAVE_LOGIN");
        m_not_save_radio = spFindXrc<wxRadioButton>(m_login_panel, "ID_RADIOBUTTON_NOT_SAVE_LOGIN");
        if (m_save_radio)
        {
            // Only the save radio is bound here. Left and Up on the not-save radio reach
            // OnToggleSaveLogin through the key filter's m_login_radio_key.
            m_save_radio->Bind(wxEVT_SET_FOCUS, &spLoginScreen::OnNotSaveRadioFocus, this);
            m_save_radio->Bind(wxEVT_LEFT_DOWN, &spLoginScreen::OnSaveRadioClick, this);
        }
    }
    else
    {
        m_save_check =
            spFindXrc<wxCheckBox>(m_login_panel, "ID_CHECKBOX_LOGIN_SAVE_USERNAME_PASSWORD");
        if (m_save_check)
            m_save_check->SetValidator(wxGenericValidator(&m_save_box));
    }
    m_auto_login_check = spFindXrc<wxCheckBox>(m_login_panel, "ID_CHECKBOX_AUTO_LOGIN");
    if (m_auto_login_check)
    {
        m_auto_login_check->SetLabel(
            spFormat(spGetString("ID_STR_SETTINGS_AUTO_LOGIN"), AppName()));
        m_auto_login_check->SetValidator(wxGenericValidator(&m_auto_login));
    }
}

void spLoginScreen::FindLoggingInWidgets()
{
    m_image_panel = spFindXrc<wxPanel>(m_logging_in_panel, "ID_PANEL_IMAGE");
    m_status = spFindXrc<wxStaticText>(m_logging_in_panel, "ID_STATIC_LOGIN_STATUS");
    // The edition decides the button's type. SetCancelButton casts it back to spBitmapButton to
    // change its bitmaps.
    if (m_minimal)
        m_cancel_button = spFindXrc<spBitmapButton>(m_logging_in_panel, "ID_BUTTON_LOGIN_CANCEL");
    else
        m_cancel_button = spFindXrc<wxButton>(m_logging_in_panel, "ID_BUTTON_LOGIN_CANCEL");
    m_error_status = spFindXrc<wxStaticText>(m_error_panel, "ID_STATIC_LOGIN_STATUS_ERROR");
    m_error_button = spFindXrc<spBitmapButton>(m_error_panel, "ID_BUTTON_LOGIN_CANCEL_ERROR");
}

void spLoginScreen::AttachDraggers()
{
    // A dragger is pushed onto each of the two panels' handler stacks; the error panel gets none.
    // The destructor pops and deletes both.
    m_login_dragger = new spWindowDragger(this);
    m_login_panel->PushEventHandler(m_login_dragger);
    m_logging_in_dragger = new spWindowDragger(this);
    m_logging_in_panel->PushEventHandler(m_logging_in_dragger);
}

void spLoginScreen::ConnectHub()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_settings_changed.connect(sigc::mem_fun(*this, &spLoginScreen::OnSettingsChanged));
    // A login is checked by a balance query, which ShowLoginPanel(false) starts. Its sending and
    // its answer are therefore the request and the success here.
    hub->m_balance_query_sent.connect(sigc::mem_fun(*this, &spLoginScreen::OnLoginRequestSent));
    hub->m_login_failed.connect(sigc::mem_fun(*this, &spLoginScreen::OnLoginFailed));
    hub->m_balance_received.connect(sigc::mem_fun(*this, &spLoginScreen::OnLoginSucceeded));
    hub->m_login_enter_key.connect(sigc::mem_fun(*this, &spLoginScreen::OnStartLogin));
    hub->m_login_key.connect(sigc::mem_fun(*this, &spLoginScreen::OnAccelKey));
    hub->m_login_radio_key.connect(sigc::mem_fun(*this, &spLoginScreen::OnToggleSaveLogin));
}

void spLoginScreen::GiveEveryPanelTheLargestSize()
{
    // The common size is the largest best size in each direction: 300x200 and 280x240 give
    // 300x240. With every panel at that minimum, the layout asks the same size whichever panel is
    // placed.
    wxSize common = m_login_panel->GetBestSize();
    for (wxPanel* panel : {m_logging_in_panel, m_error_panel})
        if (panel)
            common.IncTo(panel->GetBestSize());
    for (wxPanel* panel : {m_login_panel, m_logging_in_panel, m_error_panel})
        if (panel)
            panel->SetMinSize(common);
}

spLoginScreen::~spLoginScreen()
{
    // Each handler is removed before it is deleted. A deleted handler left on a panel's stack
    // would still be called for that panel's events.
    m_login_panel->RemoveEventHandler(m_login_dragger);
    m_logging_in_panel->RemoveEventHandler(m_logging_in_dragger);
    delete m_login_dragger;
    delete m_logging_in_dragger;
}

bool spLoginScreen::ReadSetting(int id)
{
    // Starts false, which is the answer whenever ReadBool leaves it as it is.
    bool value = false;
    spTheSettingsTable.ReadBool(id, &value);
    return value;
}

wxString spLoginScreen::AppName() const
{
    return spGlobalSettings::GetInstance()->GetAppName();
}

void spLoginScreen::SetTitleFormatted(const char* key)
{
    SetTitle(spFormat(spGetString(key), AppName()));
}

void spLoginScreen::ReadSaveFlags()
{
    m_computer_shared = ReadSetting(SETTING_COMPUTER_SHARED);
    // The box needs both flags; the radio choice also needs a computer that is not shared. A
    // shared computer with both flags set shows the box checked but the radio on not-save.
    m_save_box = ReadSetting(SETTING_SAVE_USERNAME) && ReadSetting(SETTING_SAVE_PASSWORD);
    m_save_login = m_save_box && !m_computer_shared;
}

// ---- Showing ------------------------------------------------------------------------

void spLoginScreen::ShowLogin(bool clear, bool try_auto_login, const wxString& message)
{
    // An empty message keeps the prompt shown before.
    if (!message.empty())
        SetPrompt(message);

    bool focus_password = false;
    if (clear)
    {
        m_entered_username.clear();
        m_entered_password.clear();
    }
    else
    {
        spVoipHandler* voip = spVoipHandler::GetInstance();
        m_entered_username = voip->GetUsername();
        m_entered_password = voip->GetPassword();
        // The password field gets the focus only when the engine knows a name but no password.
        focus_password = !m_entered_username.empty() && m_entered_password.empty();
    }

    // The flags are read before TransferDataToWindow, so the save choice and the auto-login box
    // show the settings as they are now.
    ReadSaveFlags();
    ShowSaveChoice();
    m_auto_login = ReadSetting(SETTING_AUTO_LOGIN);
    TransferDataToWindow();
    if (focus_password && m_password_field)
        m_password_field->SetFocus();

    ShowLoginPanel(true);
    // The position is restored on the first show only; later shows leave the window where it was.
    if (!m_position_restored)
    {
        RestorePosition();
        m_position_restored = true;
    }
    // m_up tracks whether this screen is showing. HideScreen clears it, so the window is shown
    // again only after a hide, while Raise runs every time.
    if (!m_up)
        spShowHiddenWindow(this);
    m_up = true;
    Raise();

    // Switching to the logging-in panel is what starts the balance query, so an auto-login needs a
    // saved name and password.
    if (try_auto_login && m_auto_login && !m_entered_username.empty() &&
        !m_entered_password.empty())
        ShowLoginPanel(false);
}

void spLoginScreen::ShowSaveChoice()
{
    // Only the minimal edition has radios; the regular check box is set through its validator
    // instead.
    if (m_minimal && m_save_radio && m_not_save_radio)
    {
        m_save_radio->SetValue(m_save_login);
        m_not_save_radio->SetValue(!m_save_login);
    }
}

void spLoginScreen::PutPanel(wxPanel* panel)
{
    wxSizer* sizer = GetSizer();
    // Clear(false) takes the earlier panel out of the sizer without deleting it, so it can be put
    // back later.
    sizer->Clear(false);
    sizer->Add(panel, 0, wxEXPAND, 0);
    // Shown first: the sizer leaves hidden windows out of the layout.
    panel->Show();
    Layout();
}

void spLoginScreen::ShowLoginPanel(bool show)
{
    // A call asking for the state already shown does nothing, so it neither restarts the query nor
    // the animation.
    if (m_login_panel->IsShown() == show)
        return;
    wxPanel* panel = nullptr;
    if (!show)
    {
        m_login_panel->Hide();
        if (m_error_panel)
            m_error_panel->Hide();
        SetTitleFormatted("ID_STR_LOGGING_IN_DIALOG_TITLE");
        panel = m_logging_in_panel;
    }
    else
    {
        m_logging_in_panel->Hide();
        if (m_error_panel)
            m_error_panel->Hide();
        // Puts back the name ShowErrorPanel may have changed, so the login shortcuts apply again.
        SetName("LoginScreen");
        SetTitleFormatted("ID_STR_LOGIN_DIALOG_TITLE");
        panel = m_login_panel;
        if (m_username_field)
            m_username_field->SetFocus();
    }
    PutPanel(panel);
    // The status, the pending flag and the animation are set before the balance query goes out.
    ShowLoggingIn(!show);
    if (!show)
        spVoipHandler::GetInstance()->QueryAccountBalance();
}

void spLoginScreen::ShowErrorPanel()
{
    // The regular edition has no error panel, so this does nothing there.
    if (!m_error_panel || m_error_panel->IsShown())
        return;
    m_logging_in_panel->Hide();
    m_login_panel->Hide();
    // Under this name the key filter takes Alt+K as the login key.
    SetName("LoginScreenError");
    SetTitleFormatted("ID_STR_LOGGING_IN_DIALOG_TITLE");
    m_error_panel->Layout();
    PutPanel(m_error_panel);
    if (m_error_button)
        m_error_button->SetFocus();
}

void spLoginScreen::SetPrompt(const wxString& text)
{
    if (!m_prompt)
        return;
    // Wrapped to the width the layout gives the prompt.
    int width = m_prompt->GetMinSize().x > 0 ? m_prompt->GetMinSize().x : m_prompt->GetSize().x;
    m_prompt->SetLabelText(text);
    m_prompt->Wrap(width);
    m_login_panel->Layout();
}

void spLoginScreen::SetStatus(wxStaticText* status, const wxString& text)
{
    if (!status)
        return;
    // Wrapped to the width the panel's layout gives the status.
    status->SetLabelText(text);
    // A negative width means no wrapping, so a status that has no size yet stays on one line.
    status->Wrap(status->GetClientSize().x > 0 ? status->GetClientSize().x : -1);
    // The parent is laid out again so its panel makes room for the wrapped lines.
    status->GetParent()->Layout();
}

void spLoginScreen::SetCancelButton(const char* label_key, const wxBitmap& up, const wxBitmap& down)
{
    // The regular edition changes only the label; the bitmaps are ignored.
    if (!m_minimal)
    {
        if (m_cancel_button)
            m_cancel_button->SetLabel(spGetString(label_key));
        return;
    }
    // The error panel's button follows the logging-in panel's, so that it says the same.
    for (spBitmapButton* button : {dynamic_cast<spBitmapButton*>(m_cancel_button), m_error_button})
    {
        // A button missing from its panel is passed over.
        if (!button)
            continue;
        button->m_bmp_up = up;
        button->m_bmp_down = down;
        // The only button of its panel: focused, it looks as it says.
        button->m_bmp_highlight = up;
        button->OnSetBitmap();
    }
}

void spLoginScreen::ShowProgress(const wxString& text, const char* label_key, const wxBitmap& up,
                                 const wxBitmap& down)
{
    SetStatus(m_status, text);
    SetCancelButton(label_key, up, down);
    if (m_cancel_button)
        m_cancel_button->SetFocus();
    m_logging_in_panel->Layout();
}

void spLoginScreen::ShowOutcome(const wxString& text, const char* label_key, const wxBitmap& up,
                                const wxBitmap& down)
{
    // The regular edition shows outcomes on the logging-in panel. The minimal one switches to the
    // error panel and sets the status only after it is placed, since the wrap width is read from
    // the status's client size.
    if (!m_minimal)
    {
        ShowProgress(text, label_key, up, down);
        return;
    }
    SetCancelButton(label_key, up, down);
    ShowErrorPanel();
    SetStatus(m_error_status, text);
}

void spLoginScreen::ShowLoggingIn(bool start)
{
    // Leaving the logging-in state destroys the animation, not only stops it.
    if (!start)
    {
        RemoveAnimation();
        return;
    }
    ShowProgress(spFormat(spGetString("ID_STR_LOGGING_IN"), AppName()),
                 "ID_STR_CANCEL_BUTTON_LABEL", m_bmp_cancel_up, m_bmp_cancel_down);
    // Reset on every attempt, before the query that the handlers will answer.
    m_request_pending = true;
    m_login_succeeded = false;

    // Any earlier control is destroyed first, so the image panel holds at most one animation.
    RemoveAnimation();
    if (!m_image_panel)
        return;
    auto animation = new wxGenericAnimationCtrl(
        m_image_panel, wxID_ANY, wxNullAnimation, wxDefaultPosition, wxDefaultSize,
        wxAC_DEFAULT_STYLE | wxNO_BORDER, "animationControl");
    animation->SetUseWindowBackgroundColour(true);
    m_animation = animation;
    wxString file;
    spTheSettingsTable.ReadString(SETTING_LOGGING_IN_GIF, &file, true);
    // When the file does not load, the empty control stays in m_animation, unplayed, for
    // RemoveAnimation to destroy later.
    if (!animation->LoadFile(file) || !animation->GetAnimation().IsOk())
        return;
    wxSize area = m_image_panel->GetClientSize();
    wxSize picture = animation->GetAnimation().GetSize();
    // Centred in the panel: an area of 200x100 and a picture of 64x64 place it at (68,18). A
    // picture larger than the area is placed at 0 on that side.
    animation->SetSize(area.x > picture.x ? (area.x - picture.x) / 2 : 0,
                       area.y > picture.y ? (area.y - picture.y) / 2 : 0, picture.x, picture.y);
    animation->Play(true);
}

void spLoginScreen::StopAnimation()
{
    // A still picture would say that something is going on: it goes out of sight.
    if (!m_animation)
        return;
    m_animation->Stop();
    m_animation->Hide();
}

void spLoginScreen::RemoveAnimation()
{
    if (!m_animation)
        return;
    // Stopped and destroyed, and the pointer reset, so a second call does nothing.
    m_animation->Stop();
    m_animation->Destroy();
    m_animation = nullptr;
}

// ---- Position ---------------------------------------------------------------------------

void spLoginScreen::RestorePosition()
{
    spRestoreSavedPosition(this, LOGIN_POSITION);
}

void spLoginScreen::HideScreen()
{
    // Cleared so that the next ShowLogin calls spShowHiddenWindow again.
    m_up = false;
    spHideWindow(this);
}

void spLoginScreen::SavePosition()
{
    // Uses the same LOGIN_POSITION keys that RestorePosition reads.
    spStoreSavedPosition(this, LOGIN_POSITION);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spLoginScreen, wxDialog)
    EVT_BUTTON(wxID_OK, spLoginScreen::OnOk)
    EVT_BUTTON(XRCID("ID_BUTTON_SETTINGS"), spLoginScreen::OnSettings)
    EVT_BUTTON(XRCID("ID_BUTTON_EXIT"), spLoginScreen::OnExit)
    EVT_BUTTON(XRCID("ID_BUTTON_LOGIN_CANCEL"), spLoginScreen::OnCancel)
    EVT_BUTTON(XRCID("ID_BUTTON_LOGIN_CANCEL_ERROR"), spLoginScreen::OnCancel)
    EVT_UPDATE_UI(wxID_OK, spLoginScreen::OnUpdateOk)
    EVT_UPDATE_UI(XRCID("ID_CHECKBOX_AUTO_LOGIN"), spLoginScreen::OnUpdateAutoLogin)
    EVT_TEXT_ENTER(XRCID("ID_TEXTCTRL_LOGIN_USERNAME"), spLoginScreen::OnOk)
    EVT_TEXT_ENTER(XRCID("ID_TEXTCTRL_LOGIN_PASSWORD"), spLoginScreen::OnOk)
    EVT_TEXT_ENTER(XRCID("ID_RADIOBUTTON_SAVE_LOGIN"), spLoginScreen::OnOk)
    EVT_TEXT_ENTER(XRCID("ID_RADIOBUTTON_NOT_SAVE_LOGIN"), spLoginScreen::OnOk)
    EVT_UPDATE_UI(XRCID("ID_CHECKBOX_LOGIN_SAVE_USERNAME_PASSWORD"), spLoginScreen::OnUpdateSaveLogin)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_LOGIN_SAVE_USERNAME_PASSWORD"), spLoginScreen::OnSaveLoginClicked)
    EVT_CLOSE(spLoginScreen::OnClose)
wxEND_EVENT_TABLE()
