// Mixer lines over the audio layer's device volume, mute and ports.
#include "mixer/mixer_line.h"

#include "app/app_events.h"
#include "app/gui_thread.h"
#include "mixer/audio_rules.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_volume.h"

#include <algorithm>
#include <wx/window.h>

namespace
{
// These fill the low two bits of a control id; Open puts a direction bit and the device's server
// index above them.
enum spControlType
{
    CONTROL_VOLUME = 1,
    CONTROL_MUTE = 2,
    CONTROL_SELECTOR = 3,
};

// Depends on the kind order in the header: 1 to 4 are volumes, 5 to 8 mutes, 9 the recording
// source.
spControlType ControlOf(int kind)
{
    if (kind <= MIXER_SPEAKER_VOLUME)
        return CONTROL_VOLUME;
    return kind <= MIXER_SPEAKER_MUTE ? CONTROL_MUTE : CONTROL_SELECTOR;
}

bool IsMicrophoneKind(int kind)
{
    return kind == MIXER_MIC_VOLUME || kind == MIXER_MIC_MUTE;
}

bool IsWaveKind(int kind)
{
    return kind == MIXER_WAVE_VOLUME || kind == MIXER_WAVE_MUTE;
}

// The microphone line of a source: its first microphone port, or the source itself (0) when it
// has no ports; -1 when it has ports but none for a microphone.
int FindMicrophone(const spAudioDevice& device)
{
    if (device.ports.empty())
        return 0;
    for (size_t i = 0; i < device.ports.size(); ++i)
        if (device.ports[i].is_microphone)
            return static_cast<int>(i);
    return -1;
}

spAudioDirection DirectionOf(int kind)
{
    // So MIXER_RECORD_SOURCE (9) lives on a recording device.
    return kind % 2 ? spAudioDirection::RECORD : spAudioDirection::PLAYBACK;
}
} // namespace

spMixerLine::spMixerLine() : m_mixer(SP_AUDIO_NO_INDEX) {}

spMixerLine::~spMixerLine()
{
    Close();
}

bool spMixerLine::IsRecordKind() const
{
    return DirectionOf(m_kind) == spAudioDirection::RECORD;
}

bool spMixerLine::Open(int kind, int device, wxWindow* notify)
{
    // An out-of-range kind is refused before Close, so an open line stays open.
    if (kind < MIXER_MIC_VOLUME || kind > MIXER_RECORD_SOURCE)
        return false;
    Close();
    // Kind, device and window are stored before any check can fail, so SetDevice can retry a
    // failed open with the same settings.
    m_notify = notify;
    m_kind = kind;
    m_device = device;
    m_open = false;
    // A notify window without a native handle yet fails the open.
    if (notify && !notify->GetHandle())
        return false;

    spAudioDevice info;
    // The device number is a position in the server's list; -1 is refused here, although the
    // server would read it as the default.
    if (device < 0 || !spAudioServer::GetInstance()->GetDevice(DirectionOf(kind), device, info))
        return false;
    m_destination = 0;
    m_source = -1;
    // Only microphone and wave kinds get a source line; every other kind keeps -1, which makes
    // GetSourceName answer empty.
    if (IsMicrophoneKind(kind))
        m_source = FindMicrophone(info);
    else if (IsWaveKind(kind))
        m_source = 0;
    if ((IsMicrophoneKind(kind) || IsWaveKind(kind)) && m_source < 0)
        return false;

    m_control = spMixerControl();
    m_channels = static_cast<unsigned>(info.volume.size());
    const spControlType type = ControlOf(kind);
    // Example: a recording mute on server index 5 gets (5 << 3) | 4 | 2 = 46; a playback volume on
    // a sink of the same index gets 40 | 1 = 41, the direction bit keeping the two apart.
    m_control.m_id = (info.index << 3) | (IsRecordKind() ? 4u : 0u) | type;
    switch (type)
    {
    case CONTROL_VOLUME:
        // A device that reports no channels has no volume control. m_minimum stays 0 from the
        // reset above.
        if (m_channels == 0)
            return false;
        m_control.m_maximum = SP_AUDIO_VOLUME_MAX;
        // Two channels keep their balance; any other layout moves all channels together.
        m_control.m_flags = m_channels == 2 ? 0 : MIXER_CONTROL_UNIFORM;
        break;
    case CONTROL_MUTE:
        m_control.m_maximum = 1;
        m_control.m_flags = MIXER_CONTROL_UNIFORM;
        break;
    case CONTROL_SELECTOR:
        // A selector needs ports to choose among.
        if (info.ports.empty())
            return false;
        m_control.m_maximum = 1;
        m_control.m_items = static_cast<unsigned>(info.ports.size());
        m_control.m_flags = MIXER_CONTROL_UNIFORM | MIXER_CONTROL_MULTIPLE;
        break;
    }
    // m_mixer is set only once every check has passed, so a failed Open leaves the line without an
    // index and every ReadDevice false.
    m_mixer = info.index;
    m_open = true;
    if (m_notify)
        Subscribe();
    return true;
}

void spMixerLine::Subscribe()
{
    // The callback runs on the audio thread: it sees only copies, never this line.
    wxWindow* notify = m_notify;
    const spAudioDirection dir = DirectionOf(m_kind);
    const uint32_t index = m_mixer;
    const int control = static_cast<int>(m_control.m_id);
    m_subscription = spAudioServer::GetInstance()->Subscribe(
        [notify, dir, index, control](const spAudioChange& change)
        {
            // Server-wide notices and changes to other devices are dropped.
            if (change.kind == spAudioChange::SERVER_CHANGED || change.dir != dir ||
                change.index != index)
                return;
            wxCommandEvent event(spEVT_AUDIO_DEVICES_CHANGED);
            event.SetInt(control);
            // The window pointer is used at delivery, so the line must be closed or destroyed
            // before its notify window goes.
            spRunOnGuiThread(*notify->GetEventHandler(), event);
        });
}

bool spMixerLine::SetDevice(int device)
{
    // The same device on a closed line falls through and opens again.
    if (device == m_device && m_open)
        return true;
    Close();
    return Open(m_kind, device, m_notify);
}

int spMixerLine::Close()
{
    if (m_subscription)
    {
        // After this no notice reaches the window any more.
        spAudioServer::GetInstance()->Unsubscribe(m_subscription);
        m_subscription = 0;
    }
    // Clearing the index makes every later read and change fail until the next Open.
    m_mixer = SP_AUDIO_NO_INDEX;
    m_open = false;
    return 0;
}

bool spMixerLine::ReadDevice(spAudioDevice& device) const
{
    // Each read asks afresh by server index, from the open reading scope or the server, so a
    // device that has gone makes it false.
    return m_open &&
           spAudioServer::GetInstance()->GetDeviceByIndex(DirectionOf(m_kind), m_mixer, device);
}

bool spMixerLine::IsDevicePresent()
{
    spAudioDevice device;
    return ReadDevice(device);
}

std::vector<uint32_t> spMixerLine::ControlValues(const spAudioDevice& device) const
{
    // A uniform control has one value: the device's loudest channel, as the desktop shows it.
    if ((m_control.m_flags & MIXER_CONTROL_UNIFORM) && !device.volume.empty())
        return {*std::max_element(device.volume.begin(), device.volume.end())};
    return device.volume;
}

int spMixerLine::GetValue()
{
    spAudioDevice device;
    if (ControlOf(m_kind) == CONTROL_VOLUME && ReadDevice(device))
    {
        return spVolumePercent(ControlValues(device), m_control.m_minimum, m_control.m_maximum);
    }
    if (ControlOf(m_kind) == CONTROL_SELECTOR && ReadDevice(device))
        return std::max(device.active_port, 0);
    return 0;
}

void spMixerLine::SetValue(int value)
{
    spAudioDevice device;
    if (ControlOf(m_kind) == CONTROL_VOLUME && ReadDevice(device))
    {
        // A uniform control passes one value, which SetVolume spreads over every channel of the
        // device; a two-channel control passes one per channel. A negative percentage counts as 0.
        const std::vector<uint32_t> values =
            spVolumeValues(ControlValues(device), m_control.m_minimum, m_control.m_maximum,
                           static_cast<unsigned>(std::max(value, 0)));
        if (!values.empty())
            spAudioServer::GetInstance()->SetVolume(DirectionOf(m_kind), m_mixer, values);
    }
    else if (ControlOf(m_kind) == CONTROL_SELECTOR && ReadDevice(device) && value >= 0 &&
             static_cast<size_t>(value) < device.ports.size())
    {
        // The item is a position in the port list; the server is told the port's name.
        spAudioServer::GetInstance()->SetActivePort(DirectionOf(m_kind), m_mixer,
                                                    device.ports[value].name);
    }
}

bool spMixerLine::IsMuted()
{
    spAudioDevice device;
    return ControlOf(m_kind) == CONTROL_MUTE && ReadDevice(device) && device.muted;
}

void spMixerLine::SetMute(bool mute)
{
    // Only the open state is checked; the server's answer decides whether the change took.
    if (ControlOf(m_kind) == CONTROL_MUTE && m_open)
        spAudioServer::GetInstance()->SetMute(DirectionOf(m_kind), m_mixer, mute);
}

void spMixerLine::GetSourceName(wxString& name)
{
    name.clear();
    spAudioDevice device;
    if (m_source < 0 || !ReadDevice(device))
        return;
    // A microphone on a device with ports is named by its microphone port, found again in the
    // fresh reading; a portless microphone and the wave lines take the device's description.
    if (IsMicrophoneKind(m_kind) && !device.ports.empty())
    {
        const int port = FindMicrophone(device);
        if (port >= 0)
            name = wxString::FromUTF8(device.ports[port].description);
        return;
    }
    name = wxString::FromUTF8(device.description);
}

int spMixerLine::FindSourceItem(spMixerLine& other)
{
    wxString name;
    other.GetSourceName(name);
    spAudioDevice device;
    // Item 0 when the other line has no source name or this line's device cannot be read.
    if (name.empty() || !ReadDevice(device))
        return 0;
    // Port descriptions are the same text GetSourceName gives for a microphone port.
    for (size_t i = 0; i < device.ports.size(); ++i)
        if (wxString::FromUTF8(device.ports[i].description) == name)
            return static_cast<int>(i);
    return 0;
}

void spMixerLine::SelectSourceOf(spMixerLine& other)
{
    if (m_kind == MIXER_RECORD_SOURCE && m_open)
        SetValue(FindSourceItem(other));
}

bool spMixerLine::IsSourceSelected(spMixerLine& other)
{
    // Compares with the active port; when this device cannot be read, both sides are 0 and it
    // answers true.
    return m_kind == MIXER_RECORD_SOURCE && m_open && FindSourceItem(other) == GetValue();
}
