// The main window: placing and ending a call, and the keys typed during one.
#include "mainframe/main_frame.h"

#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/trace_logger.h"
#include "engine/dial_string_rules.h"
#include "engine/sound_player.h"
#include "engine/voip_handler.h"
#include "mainframe/dialing_rules.h"
#include "mixer/audio_devices.h"
#include "platform/audio/audio_server.h"

namespace
{
int PlaybackDevice()
{
    return spAudioDevices::FindWaveOutDevice(spSettingString(SETTING_PLAYBACK_DEV, true));
}
} // namespace

void spMainFrame::OnDialButton(wxCommandEvent&)
{
    OnDial();
}

void spMainFrame::OnDial()
{
    if (!m_idle)
    {
        HangUp();
        return;
    }
    // A dial request while the last one is still being placed (during its dial tone) changes
    // nothing, so that the call being placed keeps its number.
    if (m_placing_call || m_call_id != -1)
        return;
    m_last_country_code.clear();
    m_last_number.clear();
    m_call_display.ClearTimeLeft();
    const wxString code = m_cc_selector_handler.GetCountryCode();
    // Digits of other scripts are the digits they stand for; a number without a single dial
    // character is no number (the country code alone would be called otherwise).
    const wxString number = ToAsciiDigits(GetTypedNumber());
    if (NormalizeDialString(number).empty())
    {
        spMessageBox(spGetString("ID_STR_NULL_PHONE_NUMBER"), spGetString("ID_STR_PHONE_NUMBER"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    m_last_number = number;

    spSignalHub* hub = spSignalHub::GetInstance();
    wxString dial_string;
    if (IsTextBoxMode())
        dial_string = number;
    else if (m_profile.format_call)
        dial_string = FormatCallNumber(number);
    else
    {
        const spPlainDial plain = spPlainDialString(number, code);
        for (const wxString& shown : plain.shown_codes)
            hub->m_set_country_code.emit(shown);
        m_last_country_code = plain.used_code;
        dial_string = plain.dial_string;
    }
    hub->m_make_call.emit(dial_string, wxString());
}

wxString spMainFrame::FormatCallNumber(const wxString& number)
{
    return ::FormatCallNumber(number, m_cc_selector_handler.GetCountryCode(), &m_last_country_code);
}

void spMainFrame::HangUp()
{
    if (m_hangup_requested || m_call_id == -1)
        return;
    m_hangup_requested = true;
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->Hangup(m_call_id);
    if (m_profile.reverse_mute)
        voip->SetOutputVolumeScale(m_call_id, 0.0f);
}

void spMainFrame::OnGuiMakeCall(const wxString& dial_string, const wxString& contact_name)
{
    spTheTraceLogger.Print(
        TRACE_APP, 1, "spMainFrame::OnGuiMakeCall, dial_string=\"%s\", contact_name=\"%s\"",
        (const char*)dial_string.utf8_str(), (const char*)contact_name.utf8_str());
    PlacingCall placing(this);
    PlaceCall(dial_string, contact_name);
}

void spMainFrame::PlaceCall(const wxString& dial_string, const wxString& contact_name)
{
    if (NormalizeDialString(dial_string).empty())
    {
        spMessageBox(spGetString("ID_STR_NULL_PHONE_NUMBER"), spGetString("ID_STR_PHONE_NUMBER"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    if (!CheckAudioMuted())
        return;
    if (!IsTextBoxMode() && !spSettingBool(SETTING_SHOW_CALL_LENGTH))
        m_input_box_handler.AddRecentNumber(dial_string, contact_name);

    // Runs the event loop until the tone has played: window events, timers and engine
    // notifications are handled meanwhile, and the user may even quit.
    spSoundPlayer::GetInstance()->PlayAndWait(spSettingString(SETTING_DIAL_TONE_WAVE, true),
                                              PlaybackDevice());
    if (m_quitting)
        return;

    const int id = spVoipHandler::GetInstance()->Call(dial_string);
    if (id < 0)
    {
        ShowCallError(id, dial_string);
        return;
    }
    ResetCallInfo();
    ShowCallInfo(true);
    m_call_id = id;
    m_summary_listed = false;
    m_call_display.ShowDialing(dial_string);
    ToggleCallButton();
}

void spMainFrame::ShowCallError(int code, const wxString& dial_string)
{
    wxString message;
    if (code == QVE_ERR_TOO_MANY_CALLS)
        message = spFormat(spGetString("ID_STR_VOIP_CALL_ERROR_TOO_MANY_CALLS"), dial_string, 1);
    else if (code == QVE_FAILED_TO_ALLOCATE_PORT_IN_RANGE)
        message = spFormat(spGetString("ID_STR_VOIP_CALL_ERROR_VOICE_PORTS"), dial_string);
    else
        message = spFormat(spGetString("ID_STR_VOIP_CALL_ERROR"), dial_string, code);
    spMessageBox(message, spGetString("ID_STR_MSG_BOX_TITLE_CALLING"), wxOK | wxICON_ERROR, this);
}

bool spMainFrame::CheckAudioMuted()
{
    // Both checks from the reading of the sound server that the audio layer keeps up to date
    // in the background (or else from one reading now): the dial key waits on no server.
    spAudioServer::ReadingScope reading(spAudioServer::FROM_KEPT_READING);
    const wxString& caption = spGetString("ID_STR_MSG_BOX_TITLE_CALLING");
    if (!spAudioDevices::CheckPlaybackMute(PlaybackDevice(), false,
                                           spGetString("ID_STR_AUDIO_OUT_MUTED_MSG"), caption, this,
                                           false))
        return false;
    const int record = spAudioDevices::FindWaveInDevice(spSettingString(SETTING_RECORD_DEV, true));
    return spAudioDevices::CheckRecordMute(record, false, spGetString("ID_STR_AUDIO_IN_MUTED_MSG"),
                                           caption, this, false);
}

void spMainFrame::OnDialChar(char c)
{
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->PlayTouchTone(c);
    if (m_call_id != -1)
        voip->TouchTone(c, m_call_id);
}

// ---- The number input -------------------------------------------------------------------

wxString spMainFrame::GetTypedNumber()
{
    return IsTextBoxMode() ? m_input_textbox_handler.GetNumber() : m_input_box_handler.GetNumber();
}
