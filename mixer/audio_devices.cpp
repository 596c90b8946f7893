// Sound devices by name and number, the device choices and the mute checks, over the audio layer.
#include "mixer/audio_devices.h"

#include "app/message_box.h"
#include "mixer/audio_rules.h"
#include "mixer/mixer_line.h"
#include "platform/audio/audio_server.h"

#include <cstdint>
#include <vector>
#include <wx/choice.h>
#include <wx/msgdlg.h>

namespace
{
// Lists the descriptions in the server's order, so a name's position here is the device number
// that GetDevice and spMixerLine::Open take.
std::vector<wxString> DeviceNames(spAudioDirection dir)
{
    std::vector<wxString> names;
    for (const spAudioDevice& device : spAudioServer::GetInstance()->GetDevices(dir))
        names.push_back(wxString::FromUTF8(device.description));
    return names;
}

wxString DeviceName(spAudioDirection dir, int number)
{
    spAudioDevice device;
    // Negative numbers are refused before the server is asked, because the server's GetDevice
    // reads -1 as the default device, while a name lookup must answer empty for it.
    if (number < 0 || !spAudioServer::GetInstance()->GetDevice(dir, number, device))
        return wxString();
    return wxString::FromUTF8(device.description);
}

bool AskToUnmute(const wxString& message, const wxString& caption, wxWindow* parent, bool yes_no)
{
    // The question runs an event loop: whatever runs meanwhile reads the server afresh.
    spAudioServer::ReadingPause fresh;
    // The yes_no flag only picks the buttons; the exclamation icon is shown either way.
    const long style = (yes_no ? wxYES_NO : wxOK | wxCANCEL) | wxICON_EXCLAMATION;
    const int answer = spMessageBox(message, caption, style, parent);
    // Yes and OK both count as consent; any other answer refuses.
    return answer == wxYES || answer == wxOK;
}

// Appends the non-empty names to the choices, the device number as client data.
void AppendDevices(const std::vector<wxString>& names, wxChoice* first, wxChoice* second)
{
    for (size_t number = 0; number < names.size(); ++number)
    {
        // Skipping keeps the numbering, so after an empty name a choice's item index and the
        // device number differ. Readers of the choice must use the client data, not the selection
        // index. Example: names {"A", "", "C"} give items "A" with data 0 and "C" with data 2.
        if (names[number].empty())
            continue;
        // The device number travels through the pointer-sized client data and is read back by
        // casting the other way.
        void* data = reinterpret_cast<void*>(static_cast<intptr_t>(number));
        for (wxChoice* choice : {first, second})
            if (choice)
                choice->Append(names[number], data);
    }
    // Sizing after every append makes each choice as wide as its longest name.
    for (wxChoice* choice : {first, second})
        if (choice)
            choice->SetSize(choice->GetBestSize());
}

void SelectDevice(wxChoice* choice, const wxString& saved_name, const wxString& default_name)
{
    if (!choice || choice->IsEmpty())
        return; // no devices: nothing to select
    // The saved name wins, then the default device's name, then item 0. Example: saved "USB" not
    // listed and default "Built-in" listed selects "Built-in". FindString matches here without
    // regard to case, unlike spFindDeviceByName.
    int item = saved_name.empty() ? wxNOT_FOUND : choice->FindString(saved_name);
    if (item == wxNOT_FOUND && !default_name.empty())
        item = choice->FindString(default_name);
    choice->SetSelection(item == wxNOT_FOUND ? 0 : item);
}

void FillChoices(spAudioDirection dir, wxChoice* first, const wxString& first_name,
                 wxChoice* second, const wxString& second_name)
{
    if (!first && !second)
        return;
    // One listing serves both choices of a direction, so they show the same items with the same
    // client data.
    const std::vector<wxString> names = DeviceNames(dir);
    AppendDevices(names, first, second);
    // The default is a device number, mapped to a name in the same listing; a default of -1, one
    // beyond the listing, or one with an empty name leaves nothing to fall back on but item 0.
    const int default_device = spAudioServer::GetInstance()->GetDefaultDevice(dir);
    const wxString default_name =
        default_device >= 0 && static_cast<size_t>(default_device) < names.size()
            ? names[default_device]
            : wxString();
    SelectDevice(first, first_name, default_name);
    SelectDevice(second, second_name, default_name);
}
} // namespace

int spAudioDevices::GetDefaultWaveOutDevice()
{
    return spAudioServer::GetInstance()->GetDefaultDevice(spAudioDirection::PLAYBACK);
}

int spAudioDevices::GetDefaultWaveInDevice()
{
    return spAudioServer::GetInstance()->GetDefaultDevice(spAudioDirection::RECORD);
}

wxString spAudioDevices::GetWaveOutDeviceName(int device)
{
    return DeviceName(spAudioDirection::PLAYBACK, device);
}

wxString spAudioDevices::GetWaveInDeviceName(int device)
{
    return DeviceName(spAudioDirection::RECORD, device);
}

int spAudioDevices::FindWaveOutDevice(const wxString& name)
{
    // An empty name answers -1 without listing the devices.
    return name.empty() ? -1 : spFindDeviceByName(DeviceNames(spAudioDirection::PLAYBACK), name);
}

int spAudioDevices::FindWaveInDevice(const wxString& name)
{
    return name.empty() ? -1 : spFindDeviceByName(DeviceNames(spAudioDirection::RECORD), name);
}

bool spAudioDevices::CheckPlaybackMute(int device, bool no_ask, const wxString& message,
                                       const wxString& caption, wxWindow* parent, bool yes_no)
{
    // One reading of the server for all the reads below (a caller's scope may span more).
    spAudioServer::ReadingScope reading;
    // A -1 argument becomes the current default device.
    if (device == -1)
        device = GetDefaultWaveOutDevice();
    // With no playback device at all nothing can be muted, so the call may go on.
    if (device == -1)
        return true;
    spMixerLine wave, speaker;
    wave.Open(MIXER_WAVE_MUTE, device, nullptr);
    speaker.Open(MIXER_SPEAKER_MUTE, device, nullptr);
    // Both lines read the device's own mute switch; if either reads muted the user is asked.
    if (!wave.IsMuted() && !speaker.IsMuted())
        return true;
    // With no_ask the question is skipped and the device is unmuted straight away.
    if (!no_ask && !AskToUnmute(message, caption, parent, yes_no))
        return false;
    // Each SetMute reaches the server through spAudioServer::Change, which also makes the reading
    // scope above read afresh.
    wave.SetMute(false);
    speaker.SetMute(false);
    return true;
}

bool spAudioDevices::CheckRecordMute(int device, bool no_ask, const wxString& message,
                                     const wxString& caption, wxWindow* parent, bool yes_no)
{
    // One reading of the server for all the reads below (a caller's scope may span more).
    spAudioServer::ReadingScope reading;
    if (device == -1)
        device = GetDefaultWaveInDevice();
    if (device == -1)
        return true;
    spMixerLine microphone;
    // Opening the microphone mute succeeds only when the device has a microphone port or no ports
    // at all.
    if (microphone.Open(MIXER_MIC_MUTE, device, nullptr))
    {
        spMixerLine record;
        // The result is not needed: a line that failed to open reads as unmuted and its SetMute
        // does nothing, so then only the microphone decides.
        record.Open(MIXER_RECORD_MUTE, device, nullptr);
        if (microphone.IsMuted() || record.IsMuted())
        {
            if (!no_ask && !AskToUnmute(message, caption, parent, yes_no))
                return false;
            microphone.SetMute(false);
            record.SetMute(false);
        }
        return true;
    }
    // No microphone switch: the microphone must at least be the recording source.
    spMixerLine selector, microphone_volume;
    // The selector opens only on a device with ports, and the microphone volume only when one of
    // them is a microphone port; if either fails, nothing is asked and the call may go on.
    const bool selector_open = selector.Open(MIXER_RECORD_SOURCE, device, nullptr);
    const bool microphone_open = microphone_volume.Open(MIXER_MIC_VOLUME, device, nullptr);
    if (selector_open && microphone_open && !selector.IsSourceSelected(microphone_volume))
    {
        if (!no_ask && !AskToUnmute(message, caption, parent, yes_no))
            return false;
        // Makes the port whose description equals the microphone port's the active one.
        selector.SelectSourceOf(microphone_volume);
    }
    return true;
}

void spAudioDevices::FillDeviceChoices(wxChoice* wave_in, const wxString& wave_in_name,
                                       wxChoice* wave_out, const wxString& wave_out_name,
                                       wxChoice* wave_out2, const wxString& wave_out2_name)
{
    // Recording has a single choice, so the second slot is left empty.
    FillChoices(spAudioDirection::RECORD, wave_in, wave_in_name, nullptr, wxString());
    FillChoices(spAudioDirection::PLAYBACK, wave_out, wave_out_name, wave_out2, wave_out2_name);
}
