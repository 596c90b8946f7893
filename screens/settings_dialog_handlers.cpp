// The settings dialog while it is open: the page list, the port typing rules, what is enabled
// when, and the log buttons, which act at once.
#include "screens/settings_dialog.h"

#include "app/log_directory.h"
#include "app/log_pruning.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "app/url_opener.h"
#include "engine/voip_handler.h"
#include "screens/settings_rules.h"

#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace
{
// Puts the typing rule's new end into field; -1 leaves it.
void SetEnd(wxTextCtrl* field, long long end)
{
    // A null field or the -1 answer from the rule functions leaves the end field untouched;
    // otherwise the new end is written back as plain decimal text.
    if (field && end != -1)
        field->SetValue(wxString::Format("%lld", end));
}

// A missing field reads as 0, which both end rules take as no start and answer -1.
long long Number(const wxTextCtrl* field)
{
    return field ? spReadPortNumber(field->GetValue()) : 0;
}
} // namespace

// A missing radio button counts as not selected, so SharedComputer is false when m_shared is null.
bool spSettingsDialog::IsSelected(wxRadioButton* radio) const
{
    return radio && radio->GetValue();
}

bool spSettingsDialog::SharedComputer() const
{
    return IsSelected(m_shared);
}

void spSettingsDialog::OnPageSelected(wxCommandEvent& event)
{
    // Page selections that arrive before m_ready is set switch no page.
    if (m_ready)
        ShowPage(event.GetInt());
}

void spSettingsDialog::OnCancel(wxCommandEvent& event)
{
    // Skip hands the event on, so the toolkit's default cancel handling still closes the dialog.
    event.Skip();
}

// ----- typing rules ------------------------------------------------------------------------

void spSettingsDialog::OnControlPortText(wxCommandEvent&)
{
    // Trace: start 5060 with end 5000 writes 5060 into the end field; with end 6000 the rule
    // answers -1 and the end stays.
    SetEnd(m_control_port2_field,
           spControlEndAfterStart(Number(m_control_port_field), Number(m_control_port2_field)));
}

void spSettingsDialog::OnVoicePortText(wxCommandEvent&)
{
    // Trace: start 10000 gives a lowest end of 10001, and start 10001 gives 10003; an end already
    // at or above that stays.
    SetEnd(m_voice_port2_field,
           spVoiceEndAfterStart(Number(m_voice_port_field), Number(m_voice_port2_field)));
}

// ----- enabling rules ----------------------------------------------------------------------

void spSettingsDialog::OnUpdateLoginUsername(wxUpdateUIEvent& event)
{
    // Enabled only off a shared computer, with either the both or the name-only choice selected.
    event.Enable(
        spSaveLoginChoice(SharedComputer(), IsSelected(m_save_both), IsSelected(m_save_username))
            .username);
}

void spSettingsDialog::OnUpdateLoginPassword(wxUpdateUIEvent& event)
{
    event.Enable(
        spSaveLoginChoice(SharedComputer(), IsSelected(m_save_both), IsSelected(m_save_username))
            .password);
}

void spSettingsDialog::OnUpdateSaveLogin(wxUpdateUIEvent& event)
{
    event.Enable(!SharedComputer());
}

void spSettingsDialog::OnUpdateUdpPorts(wxUpdateUIEvent& event)
{
    event.Enable(!(m_auto_ports && m_auto_ports->GetValue()));
}

void spSettingsDialog::OnUpdateOk(wxUpdateUIEvent& event)
{
    // OK stays disabled while the voice engine counts any call.
    event.Enable(spVoipHandler::GetInstance()->GetCallCount() == 0);
}

// ----- the log buttons ---------------------------------------------------------------------

void spSettingsDialog::OnStartLog(wxCommandEvent&)
{
    SwitchLogging(true);
    // The number of files as the dialog opened: the spin control is read only by OK.
    PruneLogFiles(m_number_logfiles_at_open);
    PruneCaptureFiles(m_number_logfiles_at_open);
}

void spSettingsDialog::OnStopLog(wxCommandEvent&)
{
    SwitchLogging(false);
}

void spSettingsDialog::SwitchLogging(bool on)
{
    // m_logging decides which of the start and stop buttons is enabled, and whether OnQrtTrace
    // reaches the engine at once.
    m_logging = on;
    spTheTraceLogger.Enable(on);
    spTheSettingsTable.WriteBool(SETTING_ENABLE_TRACE, on);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->EnableEngineLog(on);
    // Call capture follows logging, and only when the QRT checkbox also exists and is checked.
    voip->EnableCallCapture(on && m_qrt_trace && m_qrt_trace->GetValue(), -1);
}

void spSettingsDialog::OnQrtTrace(wxCommandEvent&)
{
    const bool on = m_qrt_trace && m_qrt_trace->GetValue();
    // The checkbox state is stored even with logging off; SwitchLogging reads the checkbox again
    // when logging starts.
    spTheSettingsTable.WriteBool(SETTING_ENABLE_QRT_TRACE, on);
    if (m_logging)
        spVoipHandler::GetInstance()->EnableCallCapture(on, -1);
}

void spSettingsDialog::OnViewLog(wxCommandEvent&)
{
    spOpenFolder(this, LOG_DIRECTORY);
}

void spSettingsDialog::OnRemoveLog(wxCommandEvent&)
{
    // Any answer but OK leaves every file in place.
    if (spMessageBox(spGetString("ID_STR_REMOVE_LOGFILES"),
                     spGetString("ID_STR_REMOVE_LOGFILES_TITLE"), wxOK | wxCANCEL | wxICON_QUESTION,
                     this) != wxOK)
        return;
    // Files still being written (this run's log, the engine's log) stay.
    PruneLogFiles(0);
    PruneCaptureFiles(0);
}

void spSettingsDialog::OnUpdateStartLog(wxUpdateUIEvent& event)
{
    event.Enable(!m_logging);
}

void spSettingsDialog::OnUpdateStopLog(wxUpdateUIEvent& event)
{
    event.Enable(m_logging);
}

void spSettingsDialog::OnUpdateLogFiles(wxUpdateUIEvent& event)
{
    // Disabled when no log folder is named or the folder does not exist on disk.
    event.Enable(!LOG_DIRECTORY.empty() && wxDir::Exists(LOG_DIRECTORY));
}

// ----- the compact layout's radio boxes ----------------------------------------------------

void spSettingsDialog::OnBandwidthRadio(wxCommandEvent& event)
{
    // Keeps the chosen item's index from the event; the radio box is not read again here.
    m_bandwidth = event.GetInt();
}

void spSettingsDialog::OnLanguageRadio(wxCommandEvent&)
{
    // OK reads the radio box itself.
}
