// What OK does: every entry is checked and every question asked before anything is stored;
// then the settings are stored and handed to the voice engine, and the dialog closes.
#include "screens/settings_dialog.h"

#include "app/checked_format.h"
#include "app/field_cipher.h"
#include "app/global_settings.h"
#include "app/log_pruning.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/voip_handler.h"
#include "platform/autostart_entry.h"
#include "screens/settings_rules.h"

#include <cstdint>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace
{
const int MODE_PAGE = 0;

// The device number behind a choice's selected item; -1 when nothing is selected.
int SelectedDevice(const wxChoice* choice)
{
    // Also covers a layout without this choice. ApplyAudio then hands the hub -1 for that device,
    // just as when nothing is selected.
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return -1;
    // The item's client data is read as an integer carried in the pointer, not as an address.
    // Going through intptr_t keeps the cast well defined before it is narrowed to int.
    return static_cast<int>(
        reinterpret_cast<intptr_t>(choice->GetClientData(choice->GetSelection())));
}

wxString SelectedText(const wxChoice* choice)
{
    // Empty when the layout has no such choice or nothing is selected, so ApplyAudio then stores
    // an empty device name.
    return choice ? choice->GetStringSelection() : wxString();
}

void StoreBool(int id, bool value)
{
    spTheSettingsTable.WriteBool(id, value);
}
} // namespace

// ----- OK ----------------------------------------------------------------------------------

void spSettingsDialog::OnOk(wxCommandEvent&)
{
    // Moves the validators' values into the m_ members first. The login, proxy and log checks
    // below read those members, not the controls.
    TransferDataFromWindow();
    int default_port = 0, backup_port = 0;
    // Filled only by CheckPorts, which runs only with manual ports. With automatic ports it
    // reaches ApplyPorts unfilled, and ApplyPorts does not read it then.
    spUdpPorts ports;
    const bool automatic_ports = m_auto_ports && m_auto_ports->GetValue();
    bool relogin = false;
    // The || chain stops at the first failed check or cancelled question, and the dialog stays
    // open with nothing written. AskLoginChange comes before AskRegistrarChange, so a user who
    // already agreed to a logout is not asked again about the registrar.
    if (!CheckLogin() || !CheckProxies(&default_port, &backup_port) ||
        (!automatic_ports && !CheckPorts(&ports)) || !AskLoginChange(&relogin) ||
        !AskRegistrarChange(default_port, backup_port, &relogin))
        return;

    // ApplyAutoStart answers what really starts with the desktop, so the stored setting matches
    // the entry even when writing or removing it failed.
    StoreBool(SETTING_AUTO_START, ApplyAutoStart());
    StoreLogin();
    // restart gathers the two questions that can end in a new start: the language here and the SIP
    // ports below.
    bool restart = ApplyLanguage();
    ApplyAudio();
    StoreProxies(default_port, backup_port);
    StoreLogs();
    // ApplyPorts comes before the ||, so it always runs: the ports are stored and its question may
    // be asked even when the language already asked for a restart.
    restart = ApplyPorts(automatic_ports, ports) || restart;
    ApplyBandwidth();

    // A restart outranks a logout: a new language accepted together with a login changed while
    // online gives OUTCOME_QUIT. Only when neither applies is it OUTCOME_SETTINGS_CHANGED.
    m_outcome = restart ? OUTCOME_QUIT : relogin ? OUTCOME_LOGOUT : OUTCOME_SETTINGS_CHANGED;
    EndModal(wxID_OK);
}

bool spSettingsDialog::ValidatePort(wxTextCtrl* field, int* out, bool zero_refused)
{
    // A null field is read as empty text and goes through the same checks as an empty entry.
    const wxString text = field ? field->GetValue() : wxString();
    // A number with more after it ("5,060", "5060x") is refused rather than cut to its first
    // digits, with a box that says what is wrong with it: its digits may well be a valid port.
    if (!spPortTextIsWhole(text))
    {
        ShowMessage(spGetString("ID_STR_PORT_NOT_DIGITS_ONLY"), field);
        return false;
    }
    // The number stays a long long until spIsValidPort has accepted it, so the narrowing cast
    // below only ever sees a port value.
    const long long number = spReadPortNumber(text);
    // Callers pass true for 1 to 65535. The backup port passes false, allowing 0, only when no
    // backup proxy was entered.
    if (spIsValidPort(number, zero_refused))
    {
        *out = static_cast<int>(number);
        return true;
    }
    // The box names the number itself; for "70000" it shows 70000.
    ShowMessage(spFormat(spGetString("ID_STR_BAD_PORT_NUMBER"), number), field);
    return false;
}

void spSettingsDialog::ShowLoginMessage(const char* key, wxWindow* field)
{
    spMessageBox(spGetString(key), spGetString("ID_STR_MSG_BOX_TITLE_SETTINGS"), wxOK | wxICON_HAND,
                 this);
    // The mode page holds the login fields, so it is shown before the focus is set on one of them.
    ShowPage(MODE_PAGE);
    if (field)
        field->SetFocus();
}

int spSettingsDialog::Ask(const wxString& text, long style)
{
    // Every question carries the settings title and has this dialog as parent. Callers compare the
    // answer with wxOK or wxYES to match the buttons they asked for.
    return spMessageBox(text, spGetString("ID_STR_MSG_BOX_TITLE_SETTINGS"), style, this);
}

// ----- checks and questions: nothing is stored yet -----------------------------------------

bool spSettingsDialog::CheckLogin()
{
    // On a shared computer no login is saved, so none of the completeness or length checks apply.
    if (SharedComputer())
        return true;
    // Only the full layout checks the save choices for empty fields. When both are saved, the
    // focus goes to the username if it is empty, else to the password.
    if (!m_minimal && IsSelected(m_save_both) && (m_username.empty() || m_password.empty()))
    {
        ShowLoginMessage("ID_STR_LOGIN_INFO_INCOMPLETE",
                         m_username.empty() ? m_username_field : m_password_field);
        return false;
    }
    if (!m_minimal && IsSelected(m_save_username) && m_username.empty())
    {
        ShowLoginMessage("ID_STR_USERNAME_NOT_ENTERED", m_username_field);
        return false;
    }
    // A PIN is kept whole or not at all, as the login dialog keeps it.
    wxString scrambled;
    // Called with shared false, spSaveLoginChoice says whether a password would be saved. The
    // encoding is tried only to learn whether it fits; its result is dropped, so a password too
    // long is refused before StoreLogin writes anything.
    if (spSaveLoginChoice(false, IsSelected(m_save_both), IsSelected(m_save_username)).password &&
        !spFieldCipher::EncodeSavedPassword(m_username, m_password, scrambled))
    {
        ShowLoginMessage("ID_STR_LOGIN_PASSWORD_TOO_LONG_TO_SAVE", m_password_field);
        return false;
    }
    return true;
}

bool spSettingsDialog::CheckProxies(int* default_port, int* backup_port)
{
    // The backup proxy is trimmed before its port is checked, because whether port 0 is allowed
    // depends on it: a proxy of spaces alone counts as none.
    m_backup_proxy.Trim(true).Trim(false);
    if (!ValidatePort(m_default_port_field, default_port, true) ||
        !ValidatePort(m_backup_port_field, backup_port, !m_backup_proxy.empty()))
        return false;
    // Trimmed in place, so StoreProxies later writes the names without surrounding spaces.
    m_default_proxy.Trim(true).Trim(false);
    if (m_default_proxy.empty())
    {
        ShowMessage(spGetString("ID_STR_SIP_REGISTRAR_NOT_SET"), m_default_proxy_field);
        return false;
    }
    return true;
}

bool spSettingsDialog::CheckPorts(spUdpPorts* ports)
{
    // The four fields are checked one by one: control start, voice start, control end, voice end.
    // The first bad one stops the check. spCheckPortRanges then judges them together.
    if (!ValidatePort(m_control_port_field, &ports->control_start, true) ||
        !ValidatePort(m_voice_port_field, &ports->voice_start, true) ||
        !ValidatePort(m_control_port2_field, &ports->control_end, true) ||
        !ValidatePort(m_voice_port2_field, &ports->voice_end, true))
        return false;
    const spPortRangeProblem problem = spCheckPortRanges(*ports);
    if (problem == PORT_RANGE_OK)
        return true;
    // Each range problem has its message and the field that gets the focus: the end field for a
    // bad range, the voice start for a bad or odd start.
    const struct
    {
        spPortRangeProblem problem;
        const char* key;
        wxTextCtrl* field;
    } boxes[] = {
        {PORT_RANGE_CONTROL, "ID_STR_INVALID_CONTROL_PORT_RANGE", m_control_port2_field},
        {PORT_RANGE_VOICE_START, "ID_STR_INVALID_START_VOICE_PORT", m_voice_port_field},
        {PORT_RANGE_VOICE_ODD, "ID_STR_ODD_VOICE_PORT", m_voice_port_field},
        {PORT_RANGE_VOICE, "ID_STR_INVALID_VOICE_PORT_RANGE", m_voice_port2_field},
    };
    for (const auto& box : boxes)
        if (box.problem == problem)
            ShowMessage(spGetString(box.key), box.field);
    return false;
}

bool spSettingsDialog::AskLoginChange(bool* relogin)
{
    spVoipHandler* voip = spVoipHandler::GetInstance();
    // Nothing to ask when offline, or when the username and password both equal those the engine
    // holds now.
    if (!voip->IsOnline() ||
        (m_username == voip->GetUsername() && m_password == voip->GetPassword()))
        return true;
    // Cancel keeps the dialog open with nothing stored; OK marks that a logout follows.
    if (Ask(spGetString("ID_STR_LOGIN_INFO_CHANGED"), wxOK | wxCANCEL | wxICON_QUESTION) != wxOK)
        return false;
    *relogin = true;
    return true;
}

bool spSettingsDialog::AskRegistrarChange(int default_port, int backup_port, bool* relogin)
{
    // Lowercased in place, so the comparison below ignores case and StoreProxies stores the names
    // in lower case.
    m_default_proxy.MakeLower();
    m_backup_proxy.MakeLower();
    // Any one difference is enough; for example, only the backup port going from 5060 to 5080.
    const bool changed = m_default_proxy != spSettingString(SETTING_SIP_PROXY, true).Lower() ||
                         m_backup_proxy != spSettingString(SETTING_SIP_PROXY2, true).Lower() ||
                         default_port != spSettingInt(SETTING_SIP_PROXY_PORT) ||
                         backup_port != spSettingInt(SETTING_SIP_PROXY2_PORT);
    if (!changed)
        return true;
    // Only while online, and only if AskLoginChange did not already set relogin; one logout then
    // serves both changes. Offline there is no question.
    if (!*relogin && spVoipHandler::GetInstance()->IsOnline())
    {
        if (Ask(spGetString("ID_STR_SIP_REGISTRAR_CHANGED"), wxOK | wxCANCEL | wxICON_QUESTION) !=
            wxOK)
            return false;
        *relogin = true;
    }
    // This is the last check in OnOk, so nothing can cancel after this write. It is made whenever
    // the registrar changed, online or not.
    spTheSettingsTable.WriteInt(SETTING_LAST_KNOWN_GOOD_PROXY, 0);
    return true;
}

// ----- storing and applying ----------------------------------------------------------------

bool spSettingsDialog::ApplyAutoStart()
{
    const wxString app_name = spGlobalSettings::GetInstance()->GetAppName();
    // Writes the entry with this program's path when the box is ticked, else removes the entry
    // under the app's name.
    const bool done = m_auto_start ? spWriteAutoStartEntry(app_name, spProgramPath())
                                   : spRemoveAutoStartEntry(app_name);
    if (done)
        return m_auto_start;
    spTheTraceLogger.Print(TRACE_APP, 1, "spSettingsDialog: auto-start entry not %s.",
                           m_auto_start ? "written" : "removed");
    // What starts with the desktop is what is there, whatever was asked for.
    return spAutoStartEntryPresent(app_name);
}

void spSettingsDialog::StoreLogin()
{
    const bool shared = SharedComputer();
    // What is kept follows the radio buttons themselves, whatever their fields showed last.
    const spSaveLogin save =
        spSaveLoginChoice(shared, IsSelected(m_save_both), IsSelected(m_save_username));
    StoreBool(SETTING_COMPUTER_SHARED, shared);
    StoreBool(SETTING_SAVE_USERNAME, save.username);
    StoreBool(SETTING_SAVE_PASSWORD, save.password);
    // The username is kept only when the choice says so; otherwise an empty string replaces any
    // earlier saved one.
    spTheSettingsTable.WriteString(SETTING_LOGIN_USERNAME, save.username ? m_username : wxString(),
                                   true);
    // Left empty when the password is not saved, so the write below clears any saved password.
    // CheckLogin already showed that encoding fits for these values.
    wxString scrambled;
    if (save.password)
        spFieldCipher::EncodeSavedPassword(m_username, m_password, scrambled);
    spTheSettingsTable.WriteString(SETTING_LOGIN_PASSWORD, scrambled, true);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    // The engine takes the entered login whether or not it is saved.
    voip->SetUsername(m_username);
    voip->SetPassword(m_password);
    StoreBool(SETTING_AUTO_LOGIN, m_auto_login);
}

// True when the user chose to restart for a new language.
bool spSettingsDialog::ApplyLanguage()
{
    wxString code;
    // The compact layout maps the radio index into m_language_codes. The full layout reads the
    // code kept as string client data on the selected list item.
    if (m_minimal && m_language_radio)
        code = spLanguageCodeAt(m_language_codes, m_language_radio->GetSelection());
    else if (!m_minimal && m_language_list && m_language_list->GetSelection() != wxNOT_FOUND)
    {
        auto data = dynamic_cast<wxStringClientData*>(
            m_language_list->GetClientObject(m_language_list->GetSelection()));
        if (data)
            code = data->GetData();
    }
    // No code, or the code already stored, means no change and no question.
    if (code.empty() || code == spSettingString(SETTING_LANGUAGE, true))
        return false;
    if (Ask(spFormat(spGetString("ID_STR_LANGUAGE_PROMPT"),
                     spGlobalSettings::GetInstance()->GetAppName()),
            wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;
    // Only a Yes stores the new language; on No the old one stays and no restart is asked for.
    spTheSettingsTable.WriteString(SETTING_LANGUAGE, code, true);
    return true;
}

void spSettingsDialog::ApplyAudio()
{
    spTheSettingsTable.WriteString(SETTING_RECORD_DEV, SelectedText(m_mic), true);
    spTheSettingsTable.WriteString(SETTING_PLAYBACK_DEV, SelectedText(m_speaker), true);
    StoreBool(SETTING_ENABLE_AGC, m_agc);
    StoreBool(SETTING_ENABLE_VAD, m_vad);
    // In the compact layout the headset radio button decides headphone use.
    if (m_minimal)
        m_headphone = IsSelected(m_headset);
    // Echo cancellation is on only without headphones: choosing a headset turns AEC off.
    StoreBool(SETTING_ENABLE_AEC, !m_headphone);
    // Speaker first, then microphone, each -1 when its choice has no selection.
    spSignalHub::GetInstance()->m_audio_devices_changed.emit(SelectedDevice(m_speaker),
                                                             SelectedDevice(m_mic));
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->EnableAEC(!m_headphone);
    voip->EnableAGC(m_agc);
    voip->EnableVAD(m_vad);
}

void spSettingsDialog::StoreProxies(int default_port, int backup_port)
{
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY, m_default_proxy, true);
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY_PORT, default_port);
    spTheSettingsTable.WriteString(SETTING_SIP_PROXY2, m_backup_proxy, true);
    spTheSettingsTable.WriteInt(SETTING_SIP_PROXY2_PORT, backup_port);
}

void spSettingsDialog::StoreLogs()
{
    spTheSettingsTable.WriteInt(SETTING_NUMBER_LOGFILES, m_number_logfiles);
    // Log and capture files are cut down to the new count at once, not at the next start.
    PruneLogFiles(m_number_logfiles);
    PruneCaptureFiles(m_number_logfiles);
    StoreBool(SETTING_ENABLE_QRT_TRACE, m_qrt_trace && m_qrt_trace->GetValue());
}

// True when the user chose to restart for new SIP ports.
bool spSettingsDialog::ApplyPorts(bool automatic, const spUdpPorts& ports)
{
    // Read before it is overwritten: both branches below need the old mode.
    const bool was_automatic = spSettingBool(SETTING_AUTO_PORT_ASSIGNMENT);
    StoreBool(SETTING_AUTO_PORT_ASSIGNMENT, automatic);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    if (automatic)
    {
        // Going to automatic hands the engine zero for all four ports; staying automatic leaves
        // the engine as it was.
        if (!was_automatic)
            voip->SetUdpPorts(0, 0, 0, 0);
        return false;
    }
    spUdpPorts before;
    // Only the old control range is kept for spPortChangeNeedsRestart to compare against. The
    // voice range is overwritten without being kept.
    before.control_start = spSettingInt(SETTING_CONTROL_UDP_PORT);
    before.control_end = spSettingInt(SETTING_CONTROL_UDP_PORT2);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT, ports.control_start);
    spTheSettingsTable.WriteInt(SETTING_CONTROL_UDP_PORT2, ports.control_end);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT, ports.voice_start);
    spTheSettingsTable.WriteInt(SETTING_VOICE_UDP_PORT2, ports.voice_end);
    // The engine gets the new ports at once, before any restart question.
    voip->SetUdpPorts(ports.control_start, ports.control_end, ports.voice_start, ports.voice_end);
    if (!spPortChangeNeedsRestart(s_ports_changed, was_automatic, before, ports))
        return false;
    // Stays true for the rest of the process; only the test seam resets it.
    s_ports_changed = true;
    // Yes makes OnOk end with OUTCOME_QUIT.
    return Ask(spFormat(spGetString("ID_STR_CONTROL_PORT_CHANGED_PROMPT"),
                        spGlobalSettings::GetInstance()->GetAppName()),
               wxYES_NO | wxICON_QUESTION) == wxYES;
}

void spSettingsDialog::ApplyBandwidth()
{
    // The stored level is the radio box index in the compact layout, else the list's index.
    const int level = m_minimal ? m_bandwidth : m_bandwidth_choice;
    spTheSettingsTable.WriteInt(SETTING_BANDWIDTH, level);
    spVoipHandler::GetInstance()->SetBandwidth(level, true);
}
