// The sound server as the program and the voice engine see it: device lists, the server's
// defaults, volume, mute and port of each device, and change notices.
//
// Device numbers: a playback device's number is its position in the server's list of sinks, a
// recording device's its position in the list of sources without the monitors of sinks. -1 means
// the server's default device in arguments and "none" in results. Volumes are on the fader
// scale of audio_volume.h.
//
// Every function may be called from any thread except the audio thread (the change callbacks);
// each waits on the server for a bounded time (pulse_connection.h). Without a server the lists
// are empty and every function answers "none" or false: at once when no server is there, within
// the connect bound when one does not answer, and at once again for a few seconds after that.
#pragma once

#include "platform/audio/audio_types.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_operation;

class spAudioServer
{
public:
    // Created on first use; lives until the process ends.
    static spAudioServer* GetInstance();

    // True when a sound server answers.
    bool IsAvailable();

    // The devices of one direction in the server's order: a device's number is its position.
    std::vector<spAudioDevice> GetDevices(spAudioDirection dir);
    // The number of the server's default device, -1 when there is none (or it is a monitor).
    int GetDefaultDevice(spAudioDirection dir);
    // The device with that number (-1: the server's default); false when there is none.
    bool GetDevice(spAudioDirection dir, int number, spAudioDevice& device);
    // The device with that server index, read afresh; false when it is gone.
    bool GetDeviceByIndex(spAudioDirection dir, uint32_t index, spAudioDevice& device);

    // Sets the volume of each channel (one value sets every channel alike).
    bool SetVolume(spAudioDirection dir, uint32_t index, const std::vector<uint32_t>& volume);
    bool SetMute(spAudioDirection dir, uint32_t index, bool mute);
    // Makes the port with that server name the device's active port (for a source: the
    // recording source).
    bool SetActivePort(spAudioDirection dir, uint32_t index, const std::string& port);

    // Change notices: the callback runs on the audio thread and must not call this layer; it
    // hands the notice on (post an event) and returns. Answers an id for Unsubscribe.
    using ChangeCallback = std::function<void(const spAudioChange&)>;
    int Subscribe(ChangeCallback callback);
    // After it returns the callback runs no more. Not to be called from inside a callback.
    void Unsubscribe(int id);

private:
    spAudioServer();
    void Deliver(const spAudioChange& change);
    std::vector<spAudioDevice> ListDevices(spAudioDirection dir);
    int DefaultDevice(spAudioDirection dir, const std::vector<spAudioDevice>& devices);
    bool QueryDevice(spAudioDirection dir, uint32_t index, spAudioDevice& device);
    // Runs one change request on the server: the request gets the context and the
    // success callback with its data.
    using SuccessCallback = void (*)(pa_context*, int, void*);
    using ChangeRequest = std::function<pa_operation*(pa_context*, SuccessCallback, void*)>;
    bool Change(const ChangeRequest& request);

    std::mutex m_subscribers_lock; // guards m_subscribers and m_next_subscriber
    std::map<int, ChangeCallback> m_subscribers;
    int m_next_subscriber = 1;
};
