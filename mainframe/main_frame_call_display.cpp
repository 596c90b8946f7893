// The main window: what it shows of the call on screen, from the engine's notifications.
#include "mainframe/main_frame.h"

#include "app/checked_format.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "engine/voip_handler.h"
#include "mainframe/call_display_rules.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

namespace
{
spShownNumber ShownNumber(const wxString& number)
{
    return spSplitShownNumber(number, spSettingString(SETTING_INTERNATIONAL_CALL_PREFIX, true));
}

long NowSeconds()
{
    return static_cast<long>(spNowMillis() / 1000);
}

wxString ClockTimeNow()
{
    const wxDateTime now = spNow();
    return spFormatClockTime(now.GetHour(), now.GetMinute());
}

wxString WidgetText(wxWindow* widget)
{
    return widget ? widget->GetLabel() : wxString();
}

bool IsConnected(int status)
{
    return status == QVE_CALL_STAT_ANSWERED || status == QVE_CALL_STAT_CONNECTED;
}
} // namespace

void spMainFrame::OnCallStatus(int call_id, int status, int sip_code, const wxString& reason,
                               int warn_code, const wxString&, const wxString& warn_text)
{
    if (call_id == -1 || call_id != m_call_id)
        return;
    const bool show_call_length = spSettingBool(SETTING_SHOW_CALL_LENGTH);
    const char* text_key = nullptr;
    int group = 0;
    switch (status)
    {
    case QVE_CALL_STAT_RINGING:
        text_key = "ID_STR_CALL_STATUS_RINGING";
        break;
    case QVE_CALL_STAT_ANSWERED:
    case QVE_CALL_STAT_CONNECTED:
        m_call_start = NowSeconds();
        m_call_timer.Start(1000);
        if (m_minimal)
            text_key = "ID_STR_CALL_STATUS_CONNECTED";
        else
        {
            spSetWidgetText(m_info.duration_label, spGetString("ID_STR_CALL_DURATION_LABEL"));
            if (m_info.started_label)
                m_info.started_label->Show();
            ShowStartOrEndTime("ID_STR_CALL_STARTED_LABEL");
        }
        ShowCallTime(0);
        break;
    case QVE_CALL_STAT_BUSY:
        text_key = "ID_STR_CALL_STATUS_BUSY";
        break;
    case QVE_CALL_STAT_ENDED:
        group = EndCall(&sip_code, &text_key, show_call_length);
        break;
    default:
        break;
    }
    if (!text_key)
        text_key = spCallStatusKeyForSipCode(sip_code);
    if (text_key)
    {
        const wxString& text = spGetString(text_key);
        if (m_minimal)
            spSetWidgetText(m_info.status, text);
        else
        {
            spSetWidgetText(m_info.duration, text);
            if (m_call_id == -1 && show_call_length && !IsTextBoxMode())
                AddShownCallToRecentNumbers();
        }
    }
    m_last_status = status;
    if (group != 0)
        PostTerminationMessage(group, sip_code, reason, warn_code, warn_text);
}

int spMainFrame::EndCall(int* sip_code, const char** text_key, bool show_call_length)
{
    if (IsConnected(m_last_status))
    {
        m_call_timer.Stop();
        ShowCallTime(NowSeconds() - m_call_start);
        ShowStartOrEndTime("ID_STR_CALL_ENDED_LABEL");
    }
    PaintValuesEnded();

    int group = 0;
    if (m_last_status == QVE_CALL_STAT_BUSY)
        *sip_code = 0; // the busy text stands
    else if (!IsConnected(m_last_status))
    {
        if (m_hangup_requested)
            *text_key = "ID_STR_CALL_STATUS_NOT_ANSWERED";
        else
            group = spCallTermGroup(*sip_code);
    }
    m_hangup_requested = false;
    ToggleCallButton();
    if (show_call_length && !IsTextBoxMode())
        AddShownCallToRecentNumbers();
    m_call_id = -1;
    return group;
}

void spMainFrame::AddShownCallToRecentNumbers()
{
    if (m_summary_listed)
        return;
    m_input_box_handler.AddCallToRecentNumbers(m_last_number, WidgetText(m_info.destination),
                                               m_last_country_code, 0, WidgetText(m_info.duration),
                                               wxString(), wxString());
}

void spMainFrame::ShowStartOrEndTime(const char* label_key)
{
    spSetWidgetText(m_info.started_label, spGetString(label_key));
    spSetWidgetText(m_info.started, ClockTimeNow());
}

wxColour spMainFrame::EndedColour() const
{
    if (m_info.ended_colour)
        return m_info.ended_colour->GetForegroundColour();
    wxColour grey = wxTheColourDatabase->Find("GREY");
    const bool white_labels =
        m_info.duration_label && m_info.duration_label->GetForegroundColour() == *wxWHITE;
    if (!grey.IsOk() || white_labels)
        return *wxLIGHT_GREY;
    return grey;
}

void spMainFrame::PaintValuesEnded()
{
    const wxColour colour = EndedColour();
    for (wxWindow* value : m_info.Values())
    {
        if (!value)
            continue;
        value->SetForegroundColour(colour);
        value->Refresh();
    }
}

void spMainFrame::PostTerminationMessage(int group, int sip_code, const wxString& reason,
                                         int warn_code, const wxString& warn_text)
{
    wxString message = spGetString(wxString::Format("ID_STR_CALL_TERM_MSG_%d", group));
    if (message.empty())
        return;
    wxString phrase;
    const wxString language = spSettingString(SETTING_LANGUAGE, true);
    if (warn_code == 399 && !warn_text.empty())
        phrase = warn_text;
    else if (language == spGlobalSettings::GetInstance()->GetLanguageCode())
        phrase = reason;
    else
    {
        phrase = spGetString(wxString::Format("ID_STR_SIP_STATUS_REASON_%d", sip_code));
        if (phrase.empty())
            phrase = spGetString("ID_STR_SIP_STATUS_REASON_UNKNOWN");
    }
    if (m_tech_details)
        message +=
            "\n\n" + spFormat(spGetString("ID_STR_CALL_TERM_TECHNICAL_DETAILS"), sip_code, phrase);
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
    if (IsConnected(m_last_status))
        ShowCallTime(NowSeconds() - m_call_start);
}

void spMainFrame::ShowCallTime(long seconds)
{
    spSetWidgetText(m_info.duration, FormatCallDuration(seconds));
    if (m_info.minutes)
        spSetWidgetText(m_info.minutes, spFormatMinutesLeft(m_time_left, seconds));
}

void spMainFrame::OnCallDuration(int seconds)
{
    if (m_info.started_label && m_info.started_label->IsShown())
        ShowCallTime(seconds);
}

void spMainFrame::OnRateInfo(int call_id, double, const wxString& rate_text, int time_left,
                             const wxString& country, const wxString&)
{
    if (call_id == -1 || call_id != m_call_id)
        return;
    spSetWidgetText(m_info.cost, rate_text);
    ShowDestination(country);
    m_time_left = time_left;
}

void spMainFrame::ShowDestination(const wxString& country)
{
    wxString shown = country;
    if (shown.empty())
        shown = m_cc_selector_handler.GetSelectedCountryName();
    if (shown.empty())
    {
        const wxString code = ShownNumber(m_dialed_number).code;
        if (!code.empty())
            shown = m_cc_selector_handler.GetCountryName(code).Trim(true);
        else
            shown = spGetString("ID_STR_UNKNOWN_COUNTRY");
    }
    spSetWidgetText(m_info.destination, shown);
}

void spMainFrame::ShowCallTo()
{
    const spShownNumber shown = ShownNumber(m_dialed_number);
    spSetWidgetText(m_info.call_to,
                    shown.code.empty() ? "+" + shown.rest : "+" + shown.code + " " + shown.rest);
}

void spMainFrame::OnLastCallInfo(int duration, const wxString& dialed_number,
                                 const wxString& location, bool is_current_call,
                                 const wxString& date, const wxString& cost)
{
    if (duration >= 0 && is_current_call)
        ShowCallTime(duration);
    const wxString duration_text = FormatCallDuration(duration);
    // Split as the display splits it, so that the entry of a number dialled with the
    // international prefix takes the place of the one its end left.
    const spShownNumber shown = ShownNumber(dialed_number);
    const wxString rest = shown.rest.empty() ? dialed_number : shown.rest;
    if (!IsTextBoxMode())
    {
        m_input_box_handler.AddCallToRecentNumbers(rest, location, shown.code, duration,
                                                   duration_text, date, cost);
        m_summary_listed = m_summary_listed || (is_current_call && m_call_id != -1);
    }
}

void spMainFrame::OnCallDetail(int duration, const wxString& dialed_number,
                               const wxString& location, bool, const wxString& date,
                               const wxString& cost)
{
    if (m_call_record_sink)
        m_call_record_sink(date, location, dialed_number, cost, FormatCallDuration(duration));
}

void spMainFrame::OnBalance(int, const wxString& balance_text)
{
    spSetWidgetText(m_balance, balance_text);
}
