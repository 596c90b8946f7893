// One playback stream on a playback device: the caller supplies the samples when the server asks.
#pragma once

#include "platform/audio/audio_types.h"

#include <functional>
#include <string>

struct pa_operation;
struct pa_stream;

class spAudioPlaybackStream
{
public:
    // Fills up to `bytes` bytes (whole frames) at `data` and answers how many it wrote; 0 ends the
    // sound (the stream then plays out what it holds). A source that has nothing yet writes
    // silence. Runs on the audio thread.
    using Source = std::function<size_t(void* data, size_t bytes)>;
    // Called once when the stream has ended: played out after the source ended, reset, or
    // failed (device removed, server gone). Runs on the audio thread, or on the thread that
    // calls Reset. It must not call this layer; it hands the notice on and returns.
    using Finished = std::function<void()>;

    spAudioPlaybackStream() = default;
    ~spAudioPlaybackStream();
    spAudioPlaybackStream(const spAudioPlaybackStream&) = delete;
    spAudioPlaybackStream& operator=(const spAudioPlaybackStream&) = delete;

    // Starts playing on the device with that number (-1: the server's default). latency_ms 0
    // leaves the buffering to the server; otherwise the server asks for request_ms at a time
    // (0: a third of the latency), each ask a wake-up of the audio thread. False when there is
    // no such device, the format is invalid or the server refuses; the stream then stays closed.
    bool Open(int device, const spAudioFormat& format, Source source, Finished finished,
              unsigned latency_ms = 0, unsigned request_ms = 0);
    // The same on the sink with that server name ("" : the default).
    bool OpenNamed(const std::string& device_name, const spAudioFormat& format, Source source,
                   Finished finished, unsigned latency_ms = 0, unsigned request_ms = 0);
    // Ends the playback now, dropping what is queued; Finished follows (once).
    void Reset();
    // Closes the stream; no callback runs after it returns. Not from inside a callback.
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }
    // True when the stream was open and the server has ended it (server gone, device removed);
    // it stays open, silent, until closed.
    bool IsLost() const;

private:
    static void OnWrite(pa_stream* stream, size_t bytes, void* self);
    static void OnState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    void Fill(size_t bytes);
    void EndSource();
    void Finish();

    // All below are guarded by the audio layer's lock.
    pa_stream* m_stream = nullptr;
    pa_operation* m_drain = nullptr; // the play-out asked for once the source ended
    Source m_source;
    Finished m_finished;
    size_t m_frame_bytes = 1;
    bool m_source_ended = false;
    bool m_finished_sent = false;
};
