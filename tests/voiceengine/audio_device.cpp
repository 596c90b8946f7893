// Sound devices by name.
#include "tests/voiceengine/audio_device.h"

#include "platform/audio/audio_server.h"

#include <vector>

// The number is the device's index in the list GetDevices returns for dir; with duplicate names,
// the first one wins.
int spAudioDeviceNumber(spAudioDirection dir, const std::string& name)
{
    const std::vector<spAudioDevice> devices = spAudioServer::GetInstance()->GetDevices(dir);
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int>(i);
    // No device of that direction has the name, or the list is empty.
    return -1;
}
