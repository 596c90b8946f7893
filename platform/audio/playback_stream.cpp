// A playback stream fed by its caller's source function, ending once with a notice.
#include "platform/audio/playback_stream.h"

#include "platform/audio/audio_server.h"
#include "platform/audio/pulse_connection.h"

spAudioPlaybackStream::~spAudioPlaybackStream()
{
    Close();
}

bool spAudioPlaybackStream::Open(int device, const spAudioFormat& format, Source source,
                                 Finished finished, unsigned latency_ms, unsigned request_ms)
{
    spAudioDevice info;
    if (!spAudioServer::GetInstance()->GetDevice(spAudioDirection::PLAYBACK, device, info))
        return false;
    return OpenNamed(info.name, format, std::move(source), std::move(finished), latency_ms,
                     request_ms);
}

bool spAudioPlaybackStream::OpenNamed(const std::string& device_name, const spAudioFormat& format,
                                      Source source, Finished finished, unsigned latency_ms,
                                      unsigned request_ms)
{
    Close();
    spPulseConnection::Lock lock;
    spPulseConnection* connection = spPulseConnection::GetInstance();
    m_stream = connection->NewStream(format, "playback");
    if (!m_stream)
        return false;
    m_source = std::move(source);
    m_finished = std::move(finished);
    m_frame_bytes = spAudioFrameBytes(format);
    m_source_ended = false;
    m_finished_sent = false;

    pa_buffer_attr attr;
    pa_buffer_attr* attr_ptr = nullptr;
    int flags = PA_STREAM_NOFLAGS;
    if (latency_ms)
    {
        attr.maxlength = attr.prebuf = attr.fragsize = uint32_t(-1);
        const auto bytes = [&](unsigned ms)
        {
            return static_cast<uint32_t>(uint64_t(format.rate) * ms / 1000) *
                   static_cast<uint32_t>(m_frame_bytes);
        };
        attr.tlength = bytes(latency_ms);
        // Topped up a third of the latency at a time unless asked otherwise: the server's own
        // choice asks for smaller pieces more often, for nothing one would hear.
        attr.minreq = request_ms ? bytes(request_ms) : bytes(latency_ms / 3);
        attr_ptr = &attr;
        flags |= PA_STREAM_ADJUST_LATENCY;
    }
    pa_stream_set_write_callback(m_stream, &OnWrite, this);
    if (pa_stream_connect_playback(m_stream, device_name.empty() ? nullptr : device_name.c_str(),
                                   attr_ptr, pa_stream_flags_t(flags), nullptr, nullptr) < 0 ||
        !connection->WaitStreamReady(m_stream))
    {
        spPulseConnection::DropStream(m_stream);
        return false;
    }
    // From now on a failure of the stream ends the playback with a notice.
    pa_stream_set_state_callback(m_stream, &OnState, this);
    return true;
}

void spAudioPlaybackStream::Reset()
{
    spPulseConnection::Lock lock;
    if (!m_stream)
        return;
    EndSource();
    if (pa_operation* op = pa_stream_flush(m_stream, nullptr, nullptr))
        pa_operation_unref(op);
    Finish();
}

bool spAudioPlaybackStream::IsLost() const
{
    spPulseConnection::Lock lock;
    return spPulseConnection::IsStreamLost(m_stream);
}

void spAudioPlaybackStream::Close()
{
    spPulseConnection::Lock lock;
    // A play-out still asked for is answered when the server deletes the stream, after this
    // returns; the answer must not reach this object.
    if (m_drain)
    {
        if (pa_operation_get_state(m_drain) == PA_OPERATION_RUNNING)
            pa_operation_cancel(m_drain);
        pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    spPulseConnection::DropStream(m_stream);
    m_source = nullptr;
    m_finished = nullptr;
}

// runs on: audio thread
void spAudioPlaybackStream::OnWrite(pa_stream*, size_t bytes, void* self)
{
    static_cast<spAudioPlaybackStream*>(self)->Fill(bytes);
}

// runs on: audio thread
void spAudioPlaybackStream::Fill(size_t bytes)
{
    while (!m_source_ended && bytes >= m_frame_bytes)
    {
        void* data = nullptr;
        size_t room = bytes;
        if (pa_stream_begin_write(m_stream, &data, &room) < 0 || !data)
            return;
        room -= room % m_frame_bytes;
        size_t filled = room ? m_source(data, room) : 0;
        filled -= filled % m_frame_bytes;
        if (filled > room)
            filled = room;
        if (filled == 0)
        {
            pa_stream_cancel_write(m_stream);
            EndSource();
            // Play out what is queued; the drained notice ends the playback.
            m_drain = pa_stream_drain(m_stream, &OnDrained, this);
            return;
        }
        if (pa_stream_write(m_stream, data, filled, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= filled;
    }
}

void spAudioPlaybackStream::EndSource()
{
    m_source_ended = true;
}

// runs on: audio thread
void spAudioPlaybackStream::OnDrained(pa_stream*, int, void* self)
{
    static_cast<spAudioPlaybackStream*>(self)->Finish();
}

// runs on: audio thread
void spAudioPlaybackStream::OnState(pa_stream* stream, void* self)
{
    spPulseConnection::GetInstance()->Signal();
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        static_cast<spAudioPlaybackStream*>(self)->Finish();
}

void spAudioPlaybackStream::Finish()
{
    if (m_finished_sent)
        return;
    m_finished_sent = true;
    if (m_finished)
        m_finished();
}
