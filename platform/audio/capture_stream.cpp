// A capture stream that hands its samples to the caller's sink function.
#include "platform/audio/capture_stream.h"

#include "platform/audio/audio_server.h"
#include "platform/audio/pulse_connection.h"

spAudioCaptureStream::~spAudioCaptureStream()
{
    // Dropping the stream here keeps the audio thread from calling OnRead on a deleted object.
    Close();
}

bool spAudioCaptureStream::Open(int device, const spAudioFormat& format, Sink sink,
                                unsigned fragment_ms)
{
    spAudioDevice info;
    // The number is turned into the source's server name, and the stream connects by that name.
    if (!spAudioServer::GetInstance()->GetDevice(spAudioDirection::RECORD, device, info))
        return false;
    return OpenNamed(info.name, format, std::move(sink), fragment_ms);
}

bool spAudioCaptureStream::OpenNamed(const std::string& device_name, const spAudioFormat& format,
                                     Sink sink, unsigned fragment_ms)
{
    // Closing first lets OpenNamed be called on an open stream: the old stream is dropped before
    // m_stream is replaced.
    Close();
    // The lock is held from creation through connecting, so OnRead cannot run before m_sink is
    // set.
    spPulseConnection::Lock lock;
    spPulseConnection* connection = spPulseConnection::GetInstance();
    m_stream = connection->NewStream(format, "capture");
    if (!m_stream)
        return false;
    m_sink = std::move(sink);

    pa_buffer_attr attr;
    // uint32_t(-1) leaves these fields to the server; only fragsize, the size of each delivered
    // piece, is asked for.
    attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    // Dividing by 1000 before multiplying by the frame size keeps whole frames: 8000 Hz, 20 ms,
    // mono S16LE gives 160 frames of 2 bytes, so 320 bytes.
    attr.fragsize = static_cast<uint32_t>(uint64_t(format.rate) * (fragment_ms ? fragment_ms : 20) /
                                          1000 * spAudioFrameBytes(format));
    pa_stream_set_read_callback(m_stream, &OnRead, this);
    // An empty name passes null, which asks the server for its default source.
    if (pa_stream_connect_record(m_stream, device_name.empty() ? nullptr : device_name.c_str(),
                                 &attr, PA_STREAM_ADJUST_LATENCY) < 0 ||
        !connection->WaitStreamReady(m_stream))
    {
        // On failure the half-made stream is dropped and the sink cleared, so the object stays
        // closed.
        spPulseConnection::DropStream(m_stream);
        m_sink = nullptr;
        return false;
    }
    return true;
}

bool spAudioCaptureStream::IsLost() const
{
    spPulseConnection::Lock lock;
    return spPulseConnection::IsStreamLost(m_stream);
}

void spAudioCaptureStream::Close()
{
    spPulseConnection::Lock lock;
    spPulseConnection::DropStream(m_stream);
    m_sink = nullptr;
}

// runs on: audio thread
void spAudioCaptureStream::OnRead(pa_stream* stream, size_t, void* data)
{
    auto* self = static_cast<spAudioCaptureStream*>(data);
    const void* samples = nullptr;
    size_t bytes = 0;
    // Each pass takes one queued fragment; the loop stops when peek fails or nothing is queued.
    while (pa_stream_peek(stream, &samples, &bytes) == 0 && bytes > 0)
    {
        // A hole (no samples, only a length) carries nothing to hand on.
        if (samples && self->m_sink)
            self->m_sink(samples, bytes);
        // A hole must be dropped too, or the next peek would return it again.
        pa_stream_drop(stream);
    }
}
