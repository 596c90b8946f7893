// What the main window shows of the call on screen, from the engine's notifications.
#include "mainframe/call_display.h"

#include "app/checked_format.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "app/settings_table.h"
#include "app/string_table.h"
#include "engine/voip_handler.h"
#include "mainframe/call_display_rules.h"
#include "mainframe/cc_selector_handler.h"
#include "controls/widget_text.h"
#include "controls/xrc_lookup.h"
#include "platform/contained_resize.h"

#include <wx/gdicmn.h>

namespace
{
// The layouts a call-information widget is bound in: among the frame's windows in the full
// dialer, in the call-details panel in the minimal one.
enum
{
    // Bit flags, so IN_BOTH is both layouts and Bind keeps a row when its layouts share the
    // current layout's bit.
    IN_FULL = 1,
    IN_MINIMAL = 2,
    IN_BOTH = IN_FULL | IN_MINIMAL
};

// Each row gives a widget's XRC id, the spCallInfoWidgets member that Bind stores it in, and the
// layouts it is bound in. A new call widget needs a member and a row here, and an entry in
// Values() if a call fills it in.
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

// Any call widget may be absent from the layout, so a null window is skipped.
void ShowIf(wxWindow* window, bool show)
{
    if (window)
        window->Show(show);
}

// Whole seconds, truncated: 1999 ms gives 1. Only differences of these values are shown.
long NowSeconds()
{
    return static_cast<long>(spNowMillis() / 1000);
}

// 14:05 on the clock gives "2:05 PM".
wxString ClockTimeNow()
{
    const wxDateTime now = spNow();
    return spFormatClockTime(now.GetHour(), now.GetMinute());
}

// Empty text for a widget the layout lacks.
wxString WidgetText(wxWindow* widget)
{
    return widget ? widget->GetLabel() : wxString();
}

// Both statuses count as a call that is running: it has a timer, a duration and an end time.
bool IsConnected(int status)
{
    return status == QVE_CALL_STAT_ANSWERED || status == QVE_CALL_STAT_CONNECTED;
}
} // namespace

spCallDisplay::spCallDisplay(wxEvtHandler* timer_owner, int timer_id, spCCSelectorHandler& selector)
    : m_selector(selector), m_call_timer(timer_owner, timer_id)
{
}

spCallDisplay::~spCallDisplay()
{
    // The timer is stopped so that no tick follows the display's end.
    m_call_timer.Stop();
}

// ---- Binding, emptying, showing ----------------------------------------------------------

void spCallDisplay::Bind(wxWindow* frame, wxWindow* info_root, const spEditionProfile& profile)
{
    // The profile is kept because later methods choose between the compact and full dialer and
    // decide on technical details from it.
    m_profile = profile;
    m_balance = spFindXrc<wxWindow>(frame, "ID_STATIC_BALANCE");
    m_divider_one = spFindXrc<wxWindow>(frame, "ID_STATIC_DIVIDER_ONE");
    m_divider_two = spFindXrc<wxWindow>(frame, "ID_STATIC_DIVIDER_TWO");
    // Rows without this layout's bit are skipped. The minutes widgets are bound only in the full
    // dialer, and the status widgets only in the compact one.
    const int layout = m_profile.minimal ? IN_MINIMAL : IN_FULL;
    for (const auto& widget : CALL_INFO_WIDGETS)
        if (widget.layouts & layout)
            m_info.*widget.member = spFindXrc<wxWindow>(info_root, widget.id);
    // The running time changes its texts every second, the size of nothing.
    for (wxWindow* value : {m_info.duration, m_info.minutes})
        if (value)
            spContainChildResizes(value->GetParent());
    // In the compact dialer, values take the account number's colour back. The return skips
    // Show(false), so its widgets stay as laid out.
    if (m_profile.minimal)
    {
        m_normal_colour = spFindXrc<wxWindow>(frame, "ID_STATIC_ACCOUNT_NUMBER");
        return;
    }
    // In the full dialer, the duration label's colour is the normal one, and the labels start
    // hidden with the values empty.
    m_normal_colour = m_info.duration_label;
    Show(false);
}

void spCallDisplay::Reset()
{
    // Without a colour source the colour is invalid, so texts are emptied but the ended colour
    // stays.
    wxColour colour = m_normal_colour ? m_normal_colour->GetForegroundColour() : wxColour();
    for (wxWindow* value : m_info.Values())
    {
        if (!value)
            continue;
        spSetWidgetText(value, wxString());
        if (colour.IsOk())
            value->SetForegroundColour(colour);
    }
}

void spCallDisplay::Show(bool show)
{
    // Only labels and dividers change visibility. The values keep theirs and are emptied instead
    // when hiding.
    for (wxWindow* window :
         {m_divider_one, m_info.destination_label, m_info.cost_label, m_info.call_to_label,
          m_info.duration_label, m_info.minutes_label, m_divider_two})
        ShowIf(window, show);
    // The started label is hidden whatever show is. ShowConnected brings it back in the full
    // dialer, and ShowEngineDuration waits for it.
    ShowIf(m_info.started_label, false);
    if (!show)
    {
        for (wxWindow* value : m_info.Values())
            spSetWidgetText(value, wxString());
    }
    // Shown and hidden widgets change the sizes in the destination label's parent, so it lays out
    // again.
    if (m_info.destination_label && m_info.destination_label->GetParent())
        m_info.destination_label->GetParent()->Layout();
}

void spCallDisplay::ShowDialing(const wxString& dialed_number)
{
    // Unknown status means an early end is not taken as the end of a connected call, and Tick
    // shows nothing until the answer.
    m_last_status = QVE_CALL_STAT_UNKNOWN;
    m_dialed_number = dialed_number;
    const wxString& dialing = spGetString("ID_STR_CALL_STATUS_DIALING");
    // The full dialer borrows the duration label and value for the status until ShowConnected puts
    // the duration label back.
    if (m_profile.minimal)
        spSetWidgetText(m_info.status, dialing);
    else
    {
        spSetWidgetText(m_info.duration_label, spGetString("ID_STR_CALL_STATUS_LABEL"));
        spSetWidgetText(m_info.duration, dialing);
    }
    ShowCallTo();
}

// ---- Status -----------------------------------------------------------------------------

spCallStatusOutcome spCallDisplay::TakeStatus(int status, int sip_code, bool hangup_requested)
{
    // By default there is no key, group 0 and the call has not ended.
    spCallStatusOutcome outcome;
    switch (status)
    {
    case QVE_CALL_STAT_RINGING:
        outcome.text_key = "ID_STR_CALL_STATUS_RINGING";
        break;
    case QVE_CALL_STAT_ANSWERED:
    case QVE_CALL_STAT_CONNECTED:
        // In the full dialer no key is set here, so the SIP code decides: with 200 it gives none
        // and the running duration takes the place.
        ShowConnected();
        if (m_profile.minimal)
            outcome.text_key = "ID_STR_CALL_STATUS_CONNECTED";
        break;
    case QVE_CALL_STAT_BUSY:
        outcome.text_key = "ID_STR_CALL_STATUS_BUSY";
        break;
    case QVE_CALL_STAT_ENDED:
        // TakeEnd may set the key, zero the SIP code and give the group. It reads m_last_status,
        // which is updated only below.
        outcome.group = TakeEnd(&sip_code, &outcome.text_key, hangup_requested);
        outcome.ended = true;
        break;
    default:
        break;
    }
    // For example, an end after ringing with 480 and no hangup request gives group 5 and, since
    // 480 ≥ 400, the failed text.
    if (!outcome.text_key)
        outcome.text_key = spCallStatusKeyForSipCode(sip_code);
    m_last_status = status;
    return outcome;
}

void spCallDisplay::ShowConnected()
{
    // The start is kept in seconds, and the one-second timer drives Tick from it.
    m_call_start = NowSeconds();
    m_call_timer.Start(1000);
    if (!m_profile.minimal)
    {
        spSetWidgetText(m_info.duration_label, spGetString("ID_STR_CALL_DURATION_LABEL"));
        if (m_info.started_label)
            m_info.started_label->Show();
        ShowStartOrEndTime("ID_STR_CALL_STARTED_LABEL");
    }
    // The duration starts at 00:00, with the minutes left being the whole time left.
    ShowCallTime(0);
}

int spCallDisplay::TakeEnd(int* sip_code, const char** text_key, bool hangup_requested)
{
    // Only a connected call has a running time to freeze: the timer stops, the final duration and
    // the end time are shown.
    if (IsConnected(m_last_status))
    {
        m_call_timer.Stop();
        ShowCallTime(NowSeconds() - m_call_start);
        ShowStartOrEndTime("ID_STR_CALL_ENDED_LABEL");
    }
    PaintValuesEnded();
    // After busy the code becomes 0, for which spCallStatusKeyForSipCode gives no key, so the busy
    // text stands and the group is 0.
    if (m_last_status == QVE_CALL_STAT_BUSY)
        *sip_code = 0; // the busy text stands
    else if (!IsConnected(m_last_status))
    {
        // A call that was never connected and that the user hung up is "not answered" with group
        // 0. Otherwise the SIP code gives the group, so 486 gives 7.
        if (hangup_requested)
            *text_key = "ID_STR_CALL_STATUS_NOT_ANSWERED";
        else
            return spCallTermGroup(*sip_code);
    }
    return 0;
}

void spCallDisplay::ShowStatusText(const wxString& text)
{
    spSetWidgetText(m_profile.minimal ? m_info.status : m_info.duration, text);
}

void spCallDisplay::ShowStartOrEndTime(const char* label_key)
{
    spSetWidgetText(m_info.started_label, spGetString(label_key));
    spSetWidgetText(m_info.started, ClockTimeNow());
}

wxColour spCallDisplay::EndedColour() const
{
    // An ended-colour widget in the layout sets the colour. Otherwise it is GREY from the colour
    // database, or light grey when that is not found or the duration label is white.
    if (m_info.ended_colour)
        return m_info.ended_colour->GetForegroundColour();
    wxColour grey = wxTheColourDatabase->Find("GREY");
    const bool white_labels =
        m_info.duration_label && m_info.duration_label->GetForegroundColour() == *wxWHITE;
    if (!grey.IsOk() || white_labels)
        return *wxLIGHT_GREY;
    return grey;
}

void spCallDisplay::PaintValuesEnded()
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

wxString spCallDisplay::TerminationMessage(int group, int sip_code, const wxString& reason,
                                           int warn_code, const wxString& warn_text) const
{
    wxString message = spGetString(wxString::Format("ID_STR_CALL_TERM_MSG_%d", group));
    // Without a message for the group there is nothing to explain, and no technical details
    // either.
    if (message.empty())
        return message;
    wxString phrase;
    const wxString language = spSettingString(SETTING_LANGUAGE, true);
    // A 399 warning with text comes first. The server's reason phrase is used when the language
    // setting matches the global language code, else the translated phrase for the code, then the
    // unknown one.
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
    // The SIP code and phrase are added only when the profile asks for technical details.
    if (m_profile.tech_details)
        message +=
            "\n\n" + spFormat(spGetString("ID_STR_CALL_TERM_TECHNICAL_DETAILS"), sip_code, phrase);
    return message;
}

// ---- Time, rate, balance ----------------------------------------------------------------

void spCallDisplay::Tick()
{
    // Ticks before the answer or after the end change nothing.
    if (IsConnected(m_last_status))
        ShowCallTime(NowSeconds() - m_call_start);
}

void spCallDisplay::ShowCallTime(long seconds)
{
    spSetWidgetText(m_info.duration, FormatCallDuration(seconds));
    // Minutes left are shown only where the widget is bound, which is the full dialer.
    if (m_info.minutes)
        spSetWidgetText(m_info.minutes, spFormatMinutesLeft(m_time_left, seconds));
}

void spCallDisplay::ShowEngineDuration(int seconds)
{
    // The started label is visible after ShowConnected in the full dialer. Until then the engine's
    // duration is ignored.
    if (m_info.started_label && m_info.started_label->IsShown())
        ShowCallTime(seconds);
}

void spCallDisplay::ShowRate(const wxString& rate_text, int time_left, const wxString& country)
{
    spSetWidgetText(m_info.cost, rate_text);
    ShowDestination(country);
    // The time left is stored after the rate is shown, and the next ShowCallTime uses it.
    m_time_left = time_left;
}

void spCallDisplay::ShowDestination(const wxString& country)
{
    // The destination falls back from the given country to the selector's choice, then to the
    // country of the dialled code, then to "unknown".
    wxString shown = country;
    if (shown.empty())
        shown = m_selector.GetSelectedCountryName();
    if (shown.empty())
    {
        const wxString code = SplitNumber(m_dialed_number).code;
        if (!code.empty())
            shown = m_selector.GetCountryName(code).Trim(true);
        else
            shown = spGetString("ID_STR_UNKNOWN_COUNTRY");
    }
    spSetWidgetText(m_info.destination, shown);
}

void spCallDisplay::ShowCallTo()
{
    const spShownNumber shown = SplitNumber(m_dialed_number);
    // "011442079460000" shows as "+44 2079460000". Without a code it is "+" and all the digits.
    spSetWidgetText(m_info.call_to,
                    shown.code.empty() ? "+" + shown.rest : "+" + shown.code + " " + shown.rest);
}

void spCallDisplay::ShowBalance(const wxString& balance_text)
{
    spSetWidgetText(m_balance, balance_text);
}

wxString spCallDisplay::DestinationText() const
{
    return WidgetText(m_info.destination);
}

wxString spCallDisplay::DurationText() const
{
    return WidgetText(m_info.duration);
}

spShownNumber spCallDisplay::SplitNumber(const wxString& number)
{
    return spSplitShownNumber(number, spSettingString(SETTING_INTERNATIONAL_CALL_PREFIX, true));
}
