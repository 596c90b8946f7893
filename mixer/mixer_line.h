// One control of one line of a sound device's mixer: a volume, a mute switch or the recording
// source, with change notices to a window.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

class wxWindow;
struct spAudioDevice;

// The line kinds: odd kinds live on a recording device, even kinds on a playback device.
enum
{
    MIXER_MIC_VOLUME = 1,
    MIXER_WAVE_VOLUME = 2,
    MIXER_RECORD_VOLUME = 3,
    MIXER_SPEAKER_VOLUME = 4,
    MIXER_MIC_MUTE = 5,
    MIXER_WAVE_MUTE = 6,
    MIXER_RECORD_MUTE = 7,
    MIXER_SPEAKER_MUTE = 8,
    MIXER_RECORD_SOURCE = 9,
};

// Flags of a mixer control.
enum
{
    MIXER_CONTROL_UNIFORM = 1,  // one value stands for every channel
    MIXER_CONTROL_MULTIPLE = 2, // one value per item (the recording-source selector)
};

// A control as the mixer describes it.
struct spMixerControl
{
    unsigned m_id = 0; // names the control in change notices
    unsigned m_flags = 0;
    unsigned m_items = 0; // the selector's item count
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
};

// On a sound device the lines are: the device itself as the destination line (wave-in for a
// recording device, speakers for a playback device); as source lines, the microphone (the
// source's microphone port, or the source itself when it has no ports) and the wave output (the
// streams played on the sink). Volume and mute of every line are the device's own; the
// recording-source selector chooses among the source's ports.
//
// While a line with a notify window is open, every change of its device posts
// spEVT_AUDIO_DEVICES_CHANGED (app/app_events.h) to that window, the event's int being the
// control's id (GetControl().m_id). GUI thread only.
class spMixerLine
{
public:
    spMixerLine();
    virtual ~spMixerLine();
    spMixerLine(const spMixerLine&) = delete;
    spMixerLine& operator=(const spMixerLine&) = delete;

    // Opens the line of that kind (1..9) on the device with that number; true when the
    // device, the line and the control were all found. An open line is closed first.
    bool Open(int kind, int device, wxWindow* notify);
    // Moves the line to another device with the same kind and notify window; for the same
    // device it answers true when the line is open, and opens a closed line afresh (its
    // device may have come back).
    bool SetDevice(int device);
    // Closes the line; answers 0.
    int Close();

    // Volume kinds: the volume in percent; the recording source: the selected item; else 0.
    int GetValue();
    // Volume kinds: sets the volume in percent; the recording source: selects that item.
    void SetValue(int value);
    // Mute kinds: the mute switch; else false.
    bool IsMuted();
    void SetMute(bool mute);
    // The name of the line's source line; empty when closed or the line has no source line.
    void GetSourceName(wxString& name);
    // Recording source only: selects (or tells whether it has selected) the item named like
    // the other line's source line; an unknown name stands for item 0.
    void SelectSourceOf(spMixerLine& other);
    bool IsSourceSelected(spMixerLine& other);

    // Whether the line is open and its device is still there (asked afresh).
    bool IsDevicePresent();

    bool IsOpen() const { return m_open; }
    int GetKind() const { return m_kind; }
    int GetDevice() const { return m_device; }
    const spMixerControl& GetControl() const { return m_control; }

private:
    bool IsRecordKind() const;
    bool ReadDevice(spAudioDevice& device) const;
    std::vector<uint32_t> ControlValues(const spAudioDevice& device) const;
    int FindSourceItem(spMixerLine& other);
    void Subscribe();

    int m_kind = 0;
    bool m_open = false;
    int m_device = -1;
    unsigned m_destination = 0;
    int m_source = -1;
    uint32_t m_mixer;       // the device's server index; none when closed
    int m_subscription = 0; // change notices for the notify window, 0 without
    spMixerControl m_control;
    unsigned m_channels = 0;
    wxWindow* m_notify = nullptr;
};
