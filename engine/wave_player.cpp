// Playing one WAV file from memory through a playback stream of the audio layer.
#include "engine/wave_player.h"

#include "app/app_events.h"
#include "app/gui_thread.h"

#include <cstring>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

namespace
{
// A sound is held whole in memory, so the server is kept a second ahead of the speaker: an audio
// thread (or a server) that a busy machine holds up leaves no gap in the tone; 300 ms was seen
// to run dry there. It costs nothing one hears: a stop drops what is queued, and the end of a
// sound is still noticed when it has been heard, since the stream is drained.
constexpr unsigned SP_SOUND_LATENCY_MS = 1000;

bool ReadWholeFile(const wxString& path, std::vector<uint8_t>& bytes)
{
    wxFFile file;
    if (!wxFileExists(path) || !file.Open(path, "rb"))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    bytes.resize(static_cast<size_t>(length));
    // A short read keeps what was read.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return true;
}
} // namespace

spWavePlayer::~spWavePlayer()
{
    Stop();
}

bool spWavePlayer::Open(const wxString& file, int device, bool loop, wxEvtHandler* notify)
{
    Close();
    m_file = file;
    m_loop = loop;
    m_notify = notify;
    m_device = device;

    std::vector<uint8_t> bytes;
    spWaveSound sound;
    if (!ReadWholeFile(file, bytes) || !spParseWave(bytes.data(), bytes.size(), sound) ||
        !spWaveStreamFormat(sound, m_format))
        return false;
    // The device takes whole frames only.
    const size_t frame = spAudioFrameBytes(m_format);
    sound.data.resize(sound.data.size() - sound.data.size() % frame);
    m_header.m_data = std::move(sound.data);
    m_header.m_position = 0;
    m_header.m_loop = loop;
    m_header.m_prepared = true;
    return true;
}

bool spWavePlayer::Play()
{
    if (!IsOpen() || m_wave_out)
        return false;
    auto stream = std::make_unique<spAudioPlaybackStream>();
    if (!stream->Open(
            m_device, m_format,
            [this](void* data, size_t bytes) { return FillFromHeader(data, bytes); },
            [this] { WaveOutCallback(this); }, SP_SOUND_LATENCY_MS))
        return false;
    m_wave_out = std::move(stream);
    return true;
}

// runs on: audio thread
size_t spWavePlayer::FillFromHeader(void* data, size_t bytes)
{
    const std::vector<uint8_t>& samples = m_header.m_data;
    size_t filled = 0;
    while (filled < bytes && !samples.empty())
    {
        if (m_header.m_position >= samples.size())
        {
            if (!m_header.m_loop)
                break;
            m_header.m_position = 0;
        }
        const size_t n = std::min(bytes - filled, samples.size() - m_header.m_position);
        memcpy(static_cast<uint8_t*>(data) + filled, samples.data() + m_header.m_position, n);
        m_header.m_position += n;
        filled += n;
    }
    return filled;
}

void spWavePlayer::Reset()
{
    if (m_wave_out)
        m_wave_out->Reset();
}

void spWavePlayer::Stop()
{
    // Closing the stream first means no notice can follow about a player that is going away.
    Close();
}

void spWavePlayer::Close()
{
    if (m_wave_out)
    {
        m_wave_out->Close();
        m_wave_out.reset();
    }
    m_header = spWaveHeader();
}

long spWavePlayer::GetDurationMillis() const
{
    const size_t frame_bytes = spAudioFrameBytes(m_format);
    if (!frame_bytes || !m_format.rate)
        return 0;
    return static_cast<long>(uint64_t(m_header.m_data.size() / frame_bytes) * 1000 / m_format.rate);
}

// runs on: audio thread
void spWavePlayer::WaveOutCallback(spWavePlayer* player)
{
    if (player)
        player->NotifyFinished();
}

// runs on: audio thread (or the thread that resets the player)
void spWavePlayer::NotifyFinished()
{
    if (!m_notify)
        return;
    wxCommandEvent event(spEVT_SOUND_FINISHED, -1);
    event.SetClientData(this);
    spRunOnGuiThread(*m_notify, event);
}
