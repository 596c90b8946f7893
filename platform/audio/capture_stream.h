// One capture stream on a recording device: the samples are handed to the caller as they come.
#pragma once

#include "platform/audio/audio_types.h"

#include <functional>
#include <string>

struct pa_stream;

class spAudioCaptureStream
{
public:
    // Receives recorded samples (whole frames). Runs on the audio thread and must not call this
    // layer; it copies the samples away and returns.
    using Sink = std::function<void(const void* data, size_t bytes)>;

    spAudioCaptureStream() = default;
    ~spAudioCaptureStream();
    spAudioCaptureStream(const spAudioCaptureStream&) = delete;
    spAudioCaptureStream& operator=(const spAudioCaptureStream&) = delete;

    // Starts recording from the device with that number (-1: the server's default), delivering
    // about fragment_ms of samples at a time. False when there is no such device, the format is
    // invalid or the server refuses; the stream then stays closed.
    bool Open(int device, const spAudioFormat& format, Sink sink, unsigned fragment_ms = 20);
    // The same on the source with that server name ("" : the default), monitors included.
    bool OpenNamed(const std::string& device_name, const spAudioFormat& format, Sink sink,
                   unsigned fragment_ms = 20);
    // Closes the stream; no callback runs after it returns. Not from inside a callback.
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }
    // True when the stream was open and the server has ended it (server gone, device removed);
    // it stays open, silent, until closed.
    bool IsLost() const;

private:
    static void OnRead(pa_stream* stream, size_t bytes, void* self);

    // Guarded by the audio layer's lock.
    pa_stream* m_stream = nullptr;
    Sink m_sink;
};
