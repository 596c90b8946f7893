// The audio layer's one connection to the sound server: its thread, its lock and bounded waits.
// Internal to the layer; nothing outside platform/audio includes it.
#pragma once

#include "platform/audio/audio_types.h"

#include <chrono>
#include <functional>
#include <pulse/pulseaudio.h>

// Bounds of every wait on the server, so that no caller hangs on a missing or stalled server.
constexpr int SP_AUDIO_CONNECT_TIMEOUT_MS = 2000;
constexpr int SP_AUDIO_OPERATION_TIMEOUT_MS = 2000;
// A wait's timer that fires this late means the process itself was held up: the wait makes up the
// time lost, at most this many bounds more.
constexpr int SP_AUDIO_HELD_UP_MS = 250;
constexpr int SP_AUDIO_HELD_UP_ALLOWANCE = 3;
// After a failed connection, calls answer "no server" at once for this long before trying again.
constexpr int SP_AUDIO_RETRY_INTERVAL_MS = 3000;

class spPulseConnection
{
public:
    // Created on first use with its own audio thread; lives until the process ends, or until
    // Shutdown.
    static spPulseConnection* GetInstance();
    // Ends the connection, stops its thread and deletes it, when it was made; a later use makes
    // a new one. A shared library that holds this layer calls it as it is unloaded: the thread
    // would go on calling the library's code after it is gone. Only while nothing else uses
    // the layer.
    static void Shutdown();

    // Holds the connection's lock for a scope. Every function below needs it held, exactly once
    // (a wait under a doubly held lock would never wake up). The server's callbacks run with it
    // held on the audio thread.
    class Lock
    {
    public:
        Lock();
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };

    // The ready context, connecting first when there is none; null when no server answers.
    pa_context* Context();
    // The context when it is connected and ready, never connecting (for the audio thread).
    pa_context* ReadyContext() const;
    // How many connections were made so far: a new one has not seen the old one's notices.
    unsigned Connections() const { return m_connections; }
    // How many waits ran to their bound without what they waited for.
    unsigned TimedOutWaits() const { return m_timed_out_waits; }
    // Waits until done() holds, at most timeout_ms of the audio thread's time (plus what a held-up
    // process makes up, above); answers done().
    bool WaitUntil(const std::function<bool()>& done, int timeout_ms);
    // Waits for an operation and releases it; false when it did not complete. A server that does
    // not answer in time counts as gone: the connection is dropped and made again on a later call.
    bool Finish(pa_operation* op);
    // Wakes every waiter; the server's callbacks call it.
    void Signal();
    // Ends the connection; its streams fail.
    void Drop();

    // A new stream of the format on the ready context; null when the format is invalid or there
    // is no server.
    pa_stream* NewStream(const spAudioFormat& format, const char* name);
    // Waits until the stream is ready; false when it failed or took too long.
    bool WaitStreamReady(pa_stream* stream);
    // True for a stream the server has failed or ended.
    static bool IsStreamLost(pa_stream* stream);
    // Silences a stream's callbacks, disconnects and releases it; no callback runs afterwards.
    static void DropStream(pa_stream*& stream);

    // Receives every change notice of the server; runs on the audio thread with the lock held.
    using ChangeHook = std::function<void(const spAudioChange&)>;
    void SetChangeHook(ChangeHook hook);

private:
    spPulseConnection();
    static void OnContextState(pa_context* context, void* self);
    static void OnSubscription(pa_context* context, pa_subscription_event_type_t type,
                               uint32_t index, void* self);

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    bool m_tried = false;
    unsigned m_connections = 0;
    unsigned m_timed_out_waits = 0;
    std::chrono::steady_clock::time_point m_last_try;
    ChangeHook m_change_hook; // guarded by the lock
};
