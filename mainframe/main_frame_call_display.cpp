// The main window: the engine's notifications of the call on screen handed to the call display,
// and what the end of a call changes beyond it.
#include "mainframe/main_frame.h"

#include "app/gui_thread.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "engine/voip_handler.h"
#include "mainframe/call_display_rules.h"

void spMainFrame::OnCallStatus(int call_id, int status, int sip_code, const wxString& reason,
                               int warn_code, const wxString&, const wxString& warn_text)
{
    if (call_id == -1 || call_id != m_call_id)
        return;
    if (m_awaiting_call_end)
    {
        // The window is on its way out: nothing more is shown; the end lets the window go.
        if (status == QVE_CALL_STAT_ENDED)
        {
            m_call_id = -1;
            CallEndedOrWaitOver();
        }
        return;
    }
    const bool list_call = spSettingBool(SETTING_SHOW_CALL_LENGTH) && !IsTextBoxMode();
    const spCallStatusOutcome outcome =
        m_call_display.TakeStatus(status, sip_code, m_hangup_requested);
    if (outcome.ended)
        EndCall(list_call);
    if (outcome.text_key)
    {
        m_call_display.ShowStatusText(spGetString(outcome.text_key));
        if (!m_profile.minimal && m_call_id == -1 && list_call)
            AddShownCallToRecentNumbers();
    }
    if (outcome.group != 0)
        PostTerminationMessage(m_call_display.TerminationMessage(outcome.group, sip_code, reason,
                                                                 warn_code, warn_text));
}

void spMainFrame::EndCall(bool list_call)
{
    m_hangup_requested = false;
    ToggleCallButton();
    if (list_call)
        AddShownCallToRecentNumbers();
    m_call_id = -1;
}

void spMainFrame::AddShownCallToRecentNumbers()
{
    if (m_summary_listed)
        return;
    m_input_box_handler.AddCallToRecentNumbers(
        m_last_number, m_call_display.DestinationText(), m_last_country_code, 0,
        m_call_display.DurationText(), wxString(), wxString());
}

void spMainFrame::PostTerminationMessage(const wxString& message)
{
    if (message.empty())
        return;
    // Shown once the engine's notification has been handled, never inside it. The queued call
    // goes with the window should it close first.
    spRunOnGuiThread(*this,
                     [this, message] {
                         spMessageBox(message, spGetString("ID_STR_MSG_BOX_TITLE_CALLING"),
                                      wxOK | wxICON_ERROR, this);
                     });
}

void spMainFrame::OnCallTimer(wxTimerEvent&)
{
    m_call_display.Tick();
}

void spMainFrame::OnCallDuration(int seconds)
{
    m_call_display.ShowEngineDuration(seconds);
}

void spMainFrame::OnRateInfo(int call_id, double, const wxString& rate_text, int time_left,
                             const wxString& country, const wxString&)
{
    if (call_id == -1 || call_id != m_call_id)
        return;
    m_call_display.ShowRate(rate_text, time_left, country);
}

void spMainFrame::OnLastCallInfo(int duration, const wxString& dialed_number,
                                 const wxString& location, bool is_current_call,
                                 const wxString& date, const wxString& cost)
{
    if (duration >= 0 && is_current_call)
        m_call_display.ShowCallTime(duration);
    const wxString duration_text = FormatCallDuration(duration);
    // Split as the display splits it, so that the entry of a number dialled with the
    // international prefix takes the place of the one its end left.
    const spShownNumber shown = spCallDisplay::SplitNumber(dialed_number);
    const wxString rest = shown.rest.empty() ? dialed_number : shown.rest;
    if (!IsTextBoxMode())
    {
        m_input_box_handler.AddCallToRecentNumbers(rest, location, shown.code, duration,
                                                   duration_text, date, cost);
        m_summary_listed = m_summary_listed || (is_current_call && m_call_id != -1);
    }
}

void spMainFrame::OnCallDetail(int call_id, int duration, const wxString& dialed_number,
                               const wxString& location, bool, const wxString& date,
                               const wxString& cost)
{
    if (m_call_record_sink)
        m_call_record_sink(call_id, date, location, dialed_number, cost,
                           FormatCallDuration(duration));
}

void spMainFrame::OnBalance(int, const wxString& balance_text)
{
    m_call_display.ShowBalance(balance_text);
}

// ---- The dial button --------------------------------------------------------------------

void spMainFrame::ToggleCallButton()
{
    m_dial_screens.ShowCall(m_idle);
    if (!m_idle && spSettingBool(SETTING_ENABLE_TRACE) && spSettingBool(SETTING_ENABLE_QRT_TRACE))
    {
        // After the engine's notification has been handled, never inside it. The queued
        // call goes with the window should it close first.
        const int call_id = m_call_id;
        spRunOnGuiThread(*this, [this, call_id] { CloseCallCapture(call_id); });
    }
    m_idle = !m_idle;
}

void spMainFrame::CloseCallCapture(int call_id)
{
    spMessageBox(wxString::Format("CALL_ID = %d", call_id), wxString(),
                 wxYES_NO | wxICON_EXCLAMATION, this);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->EnableCallCapture(false, call_id);
    voip->EnableCallCapture(true, -1);
}
