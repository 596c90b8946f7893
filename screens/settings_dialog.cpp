// The settings dialog: building it from the layout, binding each control to its setting,
// the pages, its error box and its place on the hub.
#include "screens/settings_dialog.h"

#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/program_restart.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/image_list_box.h"
#include "controls/xrc_lookup.h"
#include "engine/voip_handler.h"
#include "mixer/audio_devices.h"
#include "platform/window_fit.h"
#include "screens/settings_rules.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

// A class-wide flag that starts false.
bool spSettingsDialog::s_ports_changed = false;

namespace
{
// The place in this array is the page index used throughout: m_pages, the page list's selection
// and SETTING_LAST_VISITED_SETTINGS_PAGE all count 0 mode, 1 audio devices, 2 network, 3 log.
const char* const PAGE_IDS[4] = {"ID_PANEL_SETTINGS_MODE", "ID_PANEL_SETTINGS_AUDIO_DEVICES",
                                 "ID_PANEL_SETTINGS_NETWORK", "ID_PANEL_SETTINGS_LOG"};
const int AUDIO_PAGE = 1;
const int NETWORK_PAGE = 2;

// A missing control is skipped, and the bound value keeps what was read from the settings.
// wxGenericValidator moves *value into the control and back when the dialog transfers its data, so
// value must live as long as the window.
void BindBool(wxWindow* window, bool* value)
{
    if (window)
        window->SetValidator(wxGenericValidator(value));
}

// wxTextValidator limits what may be typed to filter and moves the text to and from *value; a null
// field binds nothing.
void BindText(wxTextCtrl* field, wxString* value, long filter)
{
    if (field)
        field->SetValidator(wxTextValidator(filter, value));
}

wxString DisplayName(const wxLanguageInfo& info)
{
    // The English and Spanish names come from the string table. Filling the list and finding its
    // selection both go through this, so the names match.
    return spLanguageDisplayName(info.Description, spGetString("ID_STR_LANGUAGE_ENGLISH"),
                                 spGetString("ID_STR_LANGUAGE_SPANISH"));
}

wxString AppName()
{
    return spGlobalSettings::GetInstance()->GetAppName();
}

// A stored choice index the list can show; none (wxNOT_FOUND) otherwise, where the toolkit
// would refuse the index.
int ShownIndex(int stored, unsigned int count)
{
    // Example: with 3 items, stored 2 gives 2, while stored 3 or -1 gives wxNOT_FOUND.
    return stored >= 0 && static_cast<unsigned int>(stored) < count ? stored : wxNOT_FOUND;
}
} // namespace

// ----- construction ------------------------------------------------------------------------

bool spSettingsDialog::Create(wxWindow* parent)
{
    // When this fails, the object may or may not have a native window; OnShowSettings tells the
    // two cases apart with GetHandle.
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "ID_DIALOG_SETTINGS"))
        return false;
    // The order matters. Controls must be found before anything fills or binds them. The languages
    // are listed before one is selected. The pages are sized before the first one is shown.
    FindControls();
    FillDeviceChoices();
    BindControls();
    FillLanguages();
    SelectLanguage();
    BindLogPage();
    SizePages();
    ShowFirstPage();
    CentreOnParent(wxBOTH);
    // Set last, so m_ready is false through every step above, including the selection made in
    // ShowFirstPage.
    m_ready = true;
    return true;
}

void spSettingsDialog::FindControls()
{
    m_settings_panel = spFindXrc<wxPanel>(this, "ID_PANEL_SETTINGS");
    SetName("SettingsScreen");
    for (int i = 0; i < 4; ++i)
        m_pages[i] = spFindXrc<wxPanel>(this, PAGE_IDS[i]);
    // ShowPage and SizePages use this sizer without checking it, so a layout without one gets an
    // empty vertical box here.
    if (m_settings_panel && !m_settings_panel->GetSizer())
        m_settings_panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    // In the minimal profile one options panel takes the place of the pages. The device and proxy
    // controls are then searched in it rather than in the audio and network pages.
    m_minimal = spGlobalSettings::GetInstance()->GetProfile().minimal;

    wxWindow* devices = m_pages[AUDIO_PAGE];
    wxWindow* proxy = m_pages[NETWORK_PAGE];
    if (m_minimal && m_settings_panel)
    {
        m_options_panel = wxXmlResource::Get()->LoadPanel(m_settings_panel, "ID_PANEL_OPTIONS");
        if (m_options_panel)
            m_settings_panel->GetSizer()->Add(m_options_panel, 1, wxEXPAND);
        // When ID_PANEL_OPTIONS does not load, devices and proxy both become null for the searches
        // below.
        devices = proxy = m_options_panel;
        m_bandwidth_radio = spFindXrc<wxRadioBox>(m_options_panel, "ID_BANDWIDTH_RADIOBOX");
        m_bandwidth = spSettingInt(SETTING_BANDWIDTH);
        if (m_bandwidth_radio)
            m_bandwidth_radio->SetSelection(ShownIndex(m_bandwidth, m_bandwidth_radio->GetCount()));
        m_headset = spFindXrc<wxRadioButton>(m_options_panel, "ID_RADIOBUTTON_HEADSET");
        m_mic_speakers = spFindXrc<wxRadioButton>(m_options_panel, "ID_RADIOBUTTON_MIC_SPEAKERS");
        const bool aec = spSettingBool(SETTING_ENABLE_AEC);
        if (m_headset && m_mic_speakers)
            (aec ? m_mic_speakers : m_headset)->SetValue(true);
        m_language_radio = spFindXrc<wxRadioBox>(m_options_panel, "ID_LANGUAGE_RADIOBOX");
    }
    m_mic = spFindXrc<wxChoice>(devices, "ID_CHOICE_MIC");
    m_speaker = spFindXrc<wxChoice>(devices, "ID_CHOICE_SPK");
    m_default_proxy_field = spFindXrc<wxTextCtrl>(proxy, "ID_TEXTCTRL_DEFAULT_SIP_PROXY");
    m_default_port_field = spFindXrc<wxTextCtrl>(proxy, "ID_TEXTCTRL_DEFAULT_SIP_PROXY_PORT");

    // The remaining controls are searched in the whole dialog, whatever the profile.
    m_backup_proxy_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_BACKUP_SIP_PROXY");
    m_backup_port_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_BACKUP_SIP_PROXY_PORT");
    m_auto_ports = spFindXrc<wxCheckBox>(this, "ID_CHECKBOX_AUTO_PORTS");
    m_control_port_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_CONTROL_UDP_PORT");
    m_control_port2_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_CONTROL_UDP_PORT2");
    m_voice_port_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_VOICE_UDP_PORT");
    m_voice_port2_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_VOICE_UDP_PORT2");
    m_bandwidth_list = spFindXrc<wxChoice>(this, "ID_CHOICE_BANDWIDTH");
    m_shared = spFindXrc<wxRadioButton>(this, "ID_RADIOBUTTON_SHARED");
    m_not_shared = spFindXrc<wxRadioButton>(this, "ID_RADIOBUTTON_NOT_SHARED");
    m_username_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_LOGIN_USERNAME");
    m_password_field = spFindXrc<wxTextCtrl>(this, "ID_TEXTCTRL_LOGIN_PASSWORD");
    m_save_both = spFindXrc<wxRadioButton>(this, "ID_RADIOBUTTON_SAVE_BOTH");
    m_save_username = spFindXrc<wxRadioButton>(this, "ID_RADIOBUTTON_SAVE_USERNAME");
    m_save_neither = spFindXrc<wxRadioButton>(this, "ID_RADIOBUTTON_SAVE_NEITHER");
    m_language_list = spFindXrc<wxChoice>(this, "ID_CHOICE_LANGUAGE");
    m_qrt_trace = spFindXrc<wxCheckBox>(this, "ID_CHECKBOX_QRT_TRACE");
    m_number_logfiles_spin = spFindXrc<wxSpinCtrl>(this, "ID_SPINCTRL_NUMBER_LOGFILES");
    m_page_list = spFindXrc<spImageListBox>(this, "ID_IMGLSTBOX_SETTINGS");
}

void spSettingsDialog::FillDeviceChoices()
{
    // The microphone and speaker lists get the stored record and playback device names; the third
    // list is null and its name empty.
    spAudioDevices::FillDeviceChoices(m_mic, spSettingString(SETTING_RECORD_DEV, true), m_speaker,
                                      spSettingString(SETTING_PLAYBACK_DEV, true), nullptr,
                                      wxString());
}

void spSettingsDialog::BindControls()
{
    // Each member takes its stored value before it is bound, because the validator copies that
    // value into the control when data is sent to the window.
    m_agc = spSettingBool(SETTING_ENABLE_AGC);
    BindBool(FindWindow(XRCID("ID_CHECKBOX_AGC")), &m_agc);
    m_vad = spSettingBool(SETTING_ENABLE_VAD);
    BindBool(FindWindow(XRCID("ID_CHECKBOX_VAD")), &m_vad);

    m_default_proxy = spSettingString(SETTING_SIP_PROXY, true);
    BindText(m_default_proxy_field, &m_default_proxy, wxFILTER_NONE);
    // The ports are kept as text for the numeric text validators, so port 5060 is bound as "5060".
    m_default_port = wxString::Format("%d", spSettingInt(SETTING_SIP_PROXY_PORT));
    BindText(m_default_port_field, &m_default_port, wxFILTER_NUMERIC);
    m_backup_proxy = spSettingString(SETTING_SIP_PROXY2, true);
    BindText(m_backup_proxy_field, &m_backup_proxy, wxFILTER_NONE);
    m_backup_port = wxString::Format("%d", spSettingInt(SETTING_SIP_PROXY2_PORT));
    BindText(m_backup_port_field, &m_backup_port, wxFILTER_NUMERIC);

    // This box gets no validator: its value is set here directly and stays in the control.
    if (m_auto_ports)
        m_auto_ports->SetValue(spSettingBool(SETTING_AUTO_PORT_ASSIGNMENT));
    const struct
    {
        wxTextCtrl* field;
        wxString* value;
        int id;
    } ports[] = {{m_control_port_field, &m_control_port, SETTING_CONTROL_UDP_PORT},
                 {m_control_port2_field, &m_control_port2, SETTING_CONTROL_UDP_PORT2},
                 {m_voice_port_field, &m_voice_port, SETTING_VOICE_UDP_PORT},
                 {m_voice_port2_field, &m_voice_port2, SETTING_VOICE_UDP_PORT2}};
    // Each port is formatted from its own setting and bound to its own field through one table.
    for (const auto& port : ports)
    {
        *port.value = wxString::Format("%d", spSettingInt(port.id));
        BindText(port.field, port.value, wxFILTER_NUMERIC);
    }

    m_bandwidth_choice = spSettingInt(SETTING_BANDWIDTH);
    if (m_bandwidth_list)
    {
        // Limited to the list's range before binding, since the choice refuses an index it cannot
        // show.
        m_bandwidth_choice = ShownIndex(m_bandwidth_choice, m_bandwidth_list->GetCount());
        m_bandwidth_list->SetValidator(wxGenericValidator(&m_bandwidth_choice));
    }

    // The headphone box is the opposite of SETTING_ENABLE_AEC, so AEC on leaves it unticked.
    m_headphone = !spSettingBool(SETTING_ENABLE_AEC);
    BindBool(FindWindow(XRCID("ID_CHECKBOX_HEADPHONE")), &m_headphone);

    m_auto_start = spSettingBool(SETTING_AUTO_START);
    if (auto auto_start = spFindXrc<wxCheckBox>(this, "ID_CHECKBOX_AUTO_START"))
    {
        // The label has the application name formatted in.
        auto_start->SetLabel(spFormat(spGetString("ID_STR_SETTINGS_AUTO_START"), AppName()));
        BindBool(auto_start, &m_auto_start);
    }
    const bool shared = spSettingBool(SETTING_COMPUTER_SHARED);
    // The shared flag selects one of the two buttons, and only when both exist.
    if (m_shared && m_not_shared)
        (shared ? m_shared : m_not_shared)->SetValue(true);
    BindLogin();
}

void spSettingsDialog::BindLogin()
{
    spVoipHandler* voip = spVoipHandler::GetInstance();
    // The name and password are taken from the voice handler, not from the settings table.
    m_username = voip->GetUsername();
    m_password = voip->GetPassword();
    const struct
    {
        wxTextCtrl* field;
        wxString* value;
        int max_id;
    } fields[] = {{m_username_field, &m_username, SETTING_MAX_USERNAME_CHARS},
                  {m_password_field, &m_password, SETTING_MAX_PASSWORD_CHARS}};
    for (const auto& field : fields)
    {
        if (!field.field)
            continue;
        // A negative maximum is raised to 0, which for wxTextCtrl means no limit.
        field.field->SetMaxLength(std::max(0, spSettingInt(field.max_id)));
        BindText(field.field, field.value, wxFILTER_NUMERIC);
    }

    const bool save_name = spSettingBool(SETTING_SAVE_USERNAME);
    const bool save_password = spSettingBool(SETTING_SAVE_PASSWORD);
    // Saving the password counts only with the name. A false save_name gives neither, whatever
    // save_password says; true and true give both; true and false give the name only.
    wxRadioButton* save = !save_name      ? m_save_neither
                          : save_password ? m_save_both
                                          : m_save_username;
    if (save)
        save->SetValue(true);

    m_auto_login = spSettingBool(SETTING_AUTO_LOGIN);
    if (auto auto_login = spFindXrc<wxCheckBox>(this, "ID_CHECKBOX_AUTO_LOGIN"))
    {
        auto_login->SetLabel(spFormat(spGetString("ID_STR_SETTINGS_AUTO_LOGIN"), AppName()));
        BindBool(auto_login, &m_auto_login);
    }
}

void spSettingsDialog::FillLanguages()
{
    for (const wxString& code : spLanguageFolders(spGlobalSettings::GetInstance()->GetLocaleDir()))
    {
        // A folder whose name wx does not know as a language is skipped.
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
        if (!info)
            continue;
        // The minimal profile only collects the codes, while its radio box keeps the labels the
        // layout gave it. The full profile lists display names, each item owning its code as
        // client data.
        if (m_minimal)
            m_language_codes.push_back(code);
        else if (m_language_list)
            m_language_list->Append(DisplayName(*info), new wxStringClientData(code));
    }
}

void spSettingsDialog::SelectLanguage()
{
    const wxLanguageInfo* current =
        wxLocale::FindLanguageInfo(spSettingString(SETTING_LANGUAGE, true));
    if (m_minimal)
    {
        if (!current || !m_language_radio)
            return;
        // The radio items are matched by display name, with case counted (true).
        const int item = m_language_radio->FindString(DisplayName(*current), true);
        if (item != wxNOT_FOUND)
            m_language_radio->SetSelection(item);
        return;
    }
    if (!m_language_list)
        return;
    // When no known language folder was found, the edition's own language is offered as the only
    // item, under wx's description rather than DisplayName.
    if (m_language_list->IsEmpty())
    {
        const wxString code = spGlobalSettings::GetInstance()->GetLanguageCode();
        if (const wxLanguageInfo* edition = wxLocale::FindLanguageInfo(code))
            m_language_list->Append(edition->Description, new wxStringClientData(code));
    }
    if (current)
        m_language_list->SetSelection(m_language_list->FindString(DisplayName(*current), true));
}

void spSettingsDialog::BindLogPage()
{
    if (m_qrt_trace)
        m_qrt_trace->SetValue(spSettingBool(SETTING_ENABLE_QRT_TRACE));
    m_logging = spSettingBool(SETTING_ENABLE_TRACE);
    // The count is held twice: m_number_logfiles follows the spin control through its validator,
    // while m_number_logfiles_at_open keeps the value the dialog opened with.
    m_number_logfiles = m_number_logfiles_at_open = spSettingInt(SETTING_NUMBER_LOGFILES);
    if (m_number_logfiles_spin)
        m_number_logfiles_spin->SetValidator(wxGenericValidator(&m_number_logfiles));
}

void spSettingsDialog::SizePages()
{
    wxSize largest;
    for (wxPanel* page : m_pages)
    {
        if (!page)
            continue;
        page->Fit();
        // The largest size grows in width and height separately: pages of 300×200 and 250×400 give
        // 300×400.
        largest.IncTo(page->GetSize());
    }
    wxSize options;
    if (m_options_panel)
    {
        m_options_panel->Fit();
        options = m_options_panel->GetSize();
    }
    if (m_settings_panel)
        m_settings_panel->GetSizer()->SetMinSize(spSettingsPanelSize(largest, options, m_minimal));
    spFitToContent(this);
}

void spSettingsDialog::ShowFirstPage()
{
    const int count = m_page_list ? m_page_list->GetCount() : 0;
    // The stored page and the list's item count decide which page comes first.
    const int page = spFirstSettingsPage(spSettingInt(SETTING_LAST_VISITED_SETTINGS_PAGE), count);
    // Not ready yet: the list's selection event shows nothing by itself.
    if (m_page_list)
        m_page_list->SetSelection(page);
    ShowPage(page);
}

// ----- pages and messages ------------------------------------------------------------------

void spSettingsDialog::ShowPage(int index)
{
    // In the minimal profile every page stays hidden and the options panel is the only content;
    // the index is neither stored nor shown.
    if (m_minimal)
    {
        for (wxPanel* page : m_pages)
            if (page)
                page->Hide();
        return;
    }
    // Asking again for the shown page writes and redraws nothing.
    if (index == m_shown_page)
        return;
    // The index is stored even when the checks below then show no page.
    spTheSettingsTable.WriteInt(SETTING_LAST_VISITED_SETTINGS_PAGE, index);
    m_shown_page = index;
    for (wxPanel* page : m_pages)
        if (page)
            page->Hide();
    if (m_page_list)
        m_page_list->SetSelection(index);
    if (index < 0 || index >= 4 || !m_pages[index] || !m_settings_panel)
        return;
    wxPanel* page = m_pages[index];
    wxSizer* sizer = m_settings_panel->GetSizer();
    // The panel's sizer holds one page at a time: item 0 is detached, not destroyed, and the new
    // page takes its place.
    if (sizer->GetItemCount() > 0)
        sizer->Detach(0);
    sizer->Add(page, 0, wxEXPAND | wxALL, 0);
    page->Show();
    sizer->Layout();
    if (index == AUDIO_PAGE)
    {
        // After the layout, each device list is set to its best size.
        for (wxChoice* choice : {m_mic, m_speaker})
            if (choice)
                choice->SetSize(choice->GetBestSize());
    }
    page->Refresh();
}

void spSettingsDialog::ShowMessage(const wxString& text, wxWindow* control)
{
    // Every message is shown as an error box. The network page is shown after it, and the named
    // control, if any, gets the focus.
    spMessageBox(text, spGetString("ID_STR_MSG_BOX_TITLE_SETTINGS"), wxOK | wxICON_HAND, this);
    ShowPage(NETWORK_PAGE);
    if (control)
        control->SetFocus();
}

// ----- the hub -----------------------------------------------------------------------------

void spSettingsDialog::OnShowSettings(wxWindow* parent)
{
    // With no parent given, the main frame becomes the parent.
    if (!parent)
        parent = spGlobalSettings::GetInstance()->m_main_frame;
    spSettingsDialog* dialog = new spSettingsDialog;
    if (!dialog->Create(parent))
    {
        // A dialog that already has a native window must go through Destroy; one without a window
        // is deleted directly.
        if (dialog->GetHandle())
            dialog->Destroy();
        else
            delete dialog;
        return;
    }
    dialog->ShowModal();
    // Read before Destroy, after which the dialog must not be used.
    const Outcome outcome = dialog->m_outcome;
    dialog->Destroy();
    // What OK decided acts only now that the dialog is gone: a quit must not take the window
    // down under its own modal loop.
    spSignalHub* hub = spSignalHub::GetInstance();
    switch (outcome)
    {
    case OUTCOME_QUIT:
        // The question promised a restart: once the program has ended it starts again (a
        // refused quit withdraws the request).
        spRequestRestart();
        // The request is made before the quit is emitted, so it is there while the program ends.
        hub->m_quit.emit(false);
        break;
    case OUTCOME_LOGOUT:
        hub->m_logout.emit();
        break;
    case OUTCOME_SETTINGS_CHANGED:
        hub->m_settings_changed.emit();
        break;
    case OUTCOME_NONE:
        break;
    }
}

void spSettingsDialog::ConnectHub()
{
    // A static handler connected once: every showing builds, runs and destroys a dialog of its
    // own.
    spSignalHub::GetInstance()->m_show_settings.connect(
        sigc::ptr_fun(&spSettingsDialog::OnShowSettings));
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spSettingsDialog, wxDialog)
    EVT_LISTBOX(XRCID("ID_IMGLSTBOX_SETTINGS"), spSettingsDialog::OnPageSelected)
    EVT_BUTTON(wxID_OK, spSettingsDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, spSettingsDialog::OnCancel)
    EVT_TEXT(XRCID("ID_TEXTCTRL_CONTROL_UDP_PORT"), spSettingsDialog::OnControlPortText)
    EVT_TEXT(XRCID("ID_TEXTCTRL_VOICE_UDP_PORT"), spSettingsDialog::OnVoicePortText)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_LOGIN_USERNAME"), spSettingsDialog::OnUpdateLoginUsername)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_LOGIN_PASSWORD"), spSettingsDialog::OnUpdateLoginPassword)
    EVT_UPDATE_UI(XRCID("ID_CHECKBOX_AUTO_LOGIN"), spSettingsDialog::OnUpdateLoginPassword)
    EVT_UPDATE_UI(XRCID("ID_RADIOBUTTON_SAVE_BOTH"), spSettingsDialog::OnUpdateSaveLogin)
    EVT_UPDATE_UI(XRCID("ID_RADIOBUTTON_SAVE_USERNAME"), spSettingsDialog::OnUpdateSaveLogin)
    EVT_UPDATE_UI(XRCID("ID_RADIOBUTTON_SAVE_NEITHER"), spSettingsDialog::OnUpdateSaveLogin)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_CONTROL_UDP_PORT"), spSettingsDialog::OnUpdateUdpPorts)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_CONTROL_UDP_PORT2"), spSettingsDialog::OnUpdateUdpPorts)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_VOICE_UDP_PORT"), spSettingsDialog::OnUpdateUdpPorts)
    EVT_UPDATE_UI(XRCID("ID_TEXTCTRL_VOICE_UDP_PORT2"), spSettingsDialog::OnUpdateUdpPorts)
    EVT_BUTTON(XRCID("ID_BUTTON_START_LOG"), spSettingsDialog::OnStartLog)
    EVT_BUTTON(XRCID("ID_BUTTON_STOP_LOG"), spSettingsDialog::OnStopLog)
    EVT_BUTTON(XRCID("ID_BUTTON_VIEW_LOG"), spSettingsDialog::OnViewLog)
    EVT_BUTTON(XRCID("ID_BUTTON_REMOVE_LOG"), spSettingsDialog::OnRemoveLog)
    EVT_CHECKBOX(XRCID("ID_CHECKBOX_QRT_TRACE"), spSettingsDialog::OnQrtTrace)
    EVT_UPDATE_UI(XRCID("ID_BUTTON_START_LOG"), spSettingsDialog::OnUpdateStartLog)
    EVT_UPDATE_UI(XRCID("ID_BUTTON_STOP_LOG"), spSettingsDialog::OnUpdateStopLog)
    EVT_UPDATE_UI(XRCID("ID_BUTTON_VIEW_LOG"), spSettingsDialog::OnUpdateLogFiles)
    EVT_UPDATE_UI(XRCID("ID_BUTTON_REMOVE_LOG"), spSettingsDialog::OnUpdateLogFiles)
    EVT_UPDATE_UI(wxID_OK, spSettingsDialog::OnUpdateOk)
    EVT_RADIOBOX(XRCID("ID_BANDWIDTH_RADIOBOX"), spSettingsDialog::OnBandwidthRadio)
    EVT_RADIOBOX(XRCID("ID_LANGUAGE_RADIOBOX"), spSettingsDialog::OnLanguageRadio)
wxEND_EVENT_TABLE()
