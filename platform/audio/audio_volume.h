// The fader scale of the audio layer and its conversions to the server's volume and to gain.
#pragma once

#include <cstdint>

// Volumes are exchanged on a fader scale from 0 (silent) to SP_AUDIO_VOLUME_MAX (the server's
// 100 %). It is linear in the server's volume, which is cubic in amplitude, as the desktop's own
// volume sliders are: equal steps of the scale sound like equal steps of loudness.
constexpr uint32_t SP_AUDIO_VOLUME_MAX = 65535;

// The server's volume (pa_volume_t) for a fader value; values above the maximum count as it.
uint32_t spAudioVolumeToServer(uint32_t fader);
// The fader value of a server volume; volumes above the server's 100 % read as the maximum.
uint32_t spAudioVolumeFromServer(uint32_t server_volume);
// The linear gain (0.0 to 1.0) of a fader value, for scaling samples in software.
double spAudioVolumeToGain(uint32_t fader);
