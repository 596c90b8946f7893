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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_server_info;

class spAudioServer
{
public:
    // Created on first use; lives until the process ends.
    static spAudioServer* GetInstance();
    // Ends the connection to the server and its thread, and deletes this layer's objects; a later
    // use makes them anew. For a shared library that holds this layer, as it is unloaded: only
    // while nothing else uses the layer.
    static void Shutdown();

    // True when a sound server answers.
    bool IsAvailable();

    // The devices of one direction in the server's order: a device's number is its position.
    std::vector<spAudioDevice> GetDevices(spAudioDirection dir);
    // The number of the server's default device, -1 when there is none (or it is a monitor).
    int GetDefaultDevice(spAudioDirection dir);
    // The device with that number (-1: the server's default); false when there is none.
    bool GetDevice(spAudioDirection dir, int number, spAudioDevice& device);
    // The device with that server index, read afresh (in a reading scope: from its reading);
    // false when it is gone.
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

    // A scope in which the reads of this thread (device lists, defaults, devices by number or
    // index) come from one reading of the server, its three requests sent together and waited
    // for once, taken at the scope's first read and again after a change made through this
    // layer: a check that reads the devices many times waits on the server once, not once a
    // read. Scopes of one thread nest; another thread's reads stay as they are. Keep a scope
    // short, and never across a nested event loop: changes made elsewhere meanwhile are not seen.
    //
    // A scope that may start from the kept reading takes, when it is current, the reading that
    // this layer keeps up to date itself: read again in the background after every change
    // notice, so that a check that must not wait (the dial key's) does not wait on the server
    // at all. A change that happened just before is seen once its notice has arrived.
    enum ReadingStart
    {
        READ_AFRESH,
        FROM_KEPT_READING
    };
    class ReadingScope
    {
    public:
        explicit ReadingScope(ReadingStart start = READ_AFRESH);
        ~ReadingScope();
        ReadingScope(const ReadingScope&) = delete;
        ReadingScope& operator=(const ReadingScope&) = delete;

    private:
        bool m_counted;
    };
    // Within this thread's reading scope, a stretch in which the thread reads the server afresh
    // (a question to the user, a nested event loop); the scope reads again after it.
    class ReadingPause
    {
    public:
        ReadingPause();
        ~ReadingPause();
        ReadingPause(const ReadingPause&) = delete;
        ReadingPause& operator=(const ReadingPause&) = delete;

    private:
        bool m_paused;
    };

private:
    // One reading of the server's sinks, sources and defaults.
    struct Reading
    {
        bool taken = false;
        std::vector<spAudioDevice> sinks, sources;
        std::string default_sink, default_source;
    };
    // A reading in the background: three requests in flight on one connection; the reading is
    // kept when all three answered and no notice came meanwhile.
    struct Refresh
    {
        unsigned connection = 0;
        unsigned notices = 0;
        int pending = 0;
        bool failed = false;
        Reading reading;
    };

    spAudioServer();
    bool InReadingScope() const;
    const Reading& TakeReading();
    // A change notice or a change made here: the kept reading is old; a new one starts.
    void ForgetKeptReading();
    void StartRefresh();
    // The list callback of a background reading: Add puts a device in the reading's List.
    template <typename Info, std::vector<spAudioDevice> Reading::*List,
              void (*Add)(pa_context*, const Info*, int, void*)>
    static void OnRefreshList(pa_context* context, const Info* info, int eol, void* data);
    static void OnRefreshServer(pa_context*, const pa_server_info* info, void* data);
    void RefreshAnswered(bool ok);
    void Deliver(const spAudioChange& change);
    std::vector<spAudioDevice> ListDevices(spAudioDirection dir);
    int DefaultDevice(spAudioDirection dir, const std::vector<spAudioDevice>& devices);
    bool QueryDevice(spAudioDirection dir, uint32_t index, spAudioDevice& device);
    // Runs one change request on the server: the request gets the context and the
    // success callback with its data.
    using SuccessCallback = void (*)(pa_context*, int, void*);
    using ChangeRequest = std::function<pa_operation*(pa_context*, SuccessCallback, void*)>;
    bool Change(const ChangeRequest& request);

    // The reading scope's owner, depth and reading; guarded by the connection's lock.
    std::thread::id m_scope_thread;
    int m_scope_depth = 0;
    bool m_scope_paused = false;
    Reading m_reading;
    // The kept reading, the connection it came from, the notices counted, and the background
    // reading in flight (with a flag for one more after it); guarded by the connection's lock.
    Reading m_kept;
    unsigned m_kept_connection = 0;
    unsigned m_notices = 0;
    std::unique_ptr<Refresh> m_refresh;
    bool m_refresh_again = false;

    std::mutex m_subscribers_lock; // guards m_subscribers and m_next_subscriber
    std::map<int, ChangeCallback> m_subscribers;
    int m_next_subscriber = 1;
};
