// The sound devices as the program sees them: lists and names, search by name, the defaults,
// the settings dialog's device choices and the mute checks before a call.
//
// A device's number is its position in the sound server's list of playback (wave-out) or
// recording (wave-in) devices; -1 means none in results and the default device where an
// argument allows it. A device's name is the server's description of it. GUI thread only.
#pragma once

#include <wx/string.h>

class wxChoice;
class wxWindow;

namespace spAudioDevices
{
// The server's default playback device, -1 when there is none.
int GetDefaultWaveOutDevice();
// The server's default recording device, -1 when there is none.
int GetDefaultWaveInDevice();
// The name of a device; empty when there is no device of that number.
wxString GetWaveOutDeviceName(int device);
wxString GetWaveInDeviceName(int device);
// The highest-numbered device named exactly so; -1 when the name is empty or unknown.
int FindWaveOutDevice(const wxString& name);
int FindWaveInDevice(const wxString& name);

// Whether a call may go on as far as muted playback is concerned: when the device (-1: the
// default) is muted, asks (unless no_ask) with an OK/Cancel box, or Yes/No with yes_no, and
// unmutes it on OK/Yes. False only when the user refused.
bool CheckPlaybackMute(int device, bool no_ask, const wxString& message, const wxString& caption,
                       wxWindow* parent, bool yes_no);
// The same for recording: a muted microphone or recording line, or, on a device without a
// microphone switch, a recording source other than the microphone.
bool CheckRecordMute(int device, bool no_ask, const wxString& message, const wxString& caption,
                     wxWindow* parent, bool yes_no);

// Appends the named devices to each given choice (the device number as the item's client data),
// sizes it and selects the saved name, else the default device, else the first item.
void FillDeviceChoices(wxChoice* wave_in, const wxString& wave_in_name, wxChoice* wave_out,
                       const wxString& wave_out_name, wxChoice* wave_out2,
                       const wxString& wave_out2_name);
} // namespace spAudioDevices
