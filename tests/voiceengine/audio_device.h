// The sound devices of the engine tests, looked up by the sound server's name.
#pragma once

#include "platform/audio/audio_types.h"

#include <string>

// The program's number of the device with that server name, or -1.
int spAudioDeviceNumber(spAudioDirection dir, const std::string& name);
