// Conversions between the fader scale, the server's volume and linear gain.
#include "platform/audio/audio_volume.h"

#include <pulse/volume.h>

// Adding half the divisor before dividing rounds to the nearest server step, so the fader maximum
// of 65535 maps exactly to PA_VOLUME_NORM.
uint32_t spAudioVolumeToServer(uint32_t fader)
{
    if (fader > SP_AUDIO_VOLUME_MAX)
        fader = SP_AUDIO_VOLUME_MAX;
    return static_cast<uint32_t>((uint64_t(fader) * PA_VOLUME_NORM + SP_AUDIO_VOLUME_MAX / 2) /
                                 SP_AUDIO_VOLUME_MAX);
}

uint32_t spAudioVolumeFromServer(uint32_t server_volume)
{
    // PA_VOLUME_NORM itself also lands here, so 100 % and any boost above it read as the fader
    // maximum.
    if (server_volume >= PA_VOLUME_NORM)
        return SP_AUDIO_VOLUME_MAX;
    return static_cast<uint32_t>(
        (uint64_t(server_volume) * SP_AUDIO_VOLUME_MAX + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
}

double spAudioVolumeToGain(uint32_t fader)
{
    double x =
        double(fader > SP_AUDIO_VOLUME_MAX ? SP_AUDIO_VOLUME_MAX : fader) / SP_AUDIO_VOLUME_MAX;
    // Cubing follows the server's cubic loudness curve: a fader at half (x = 0.5) gives gain
    // 0.125.
    return x * x * x;
}
