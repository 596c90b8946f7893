// The local key tone.
#include "voiceengine/tone_player.h"

#include "voiceengine/re_include.h"

#include <rem.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
enum
{
    SAMPLE_RATE = 8000,
    RELEASE_CHECK_MS = 100
};
} // namespace

spTonePlayer::spTonePlayer()
{
    tmr_init(&m_release);
}

spTonePlayer::~spTonePlayer()
{
    tmr_cancel(&m_release);
    if (m_stream.IsOpen())
        m_stream.Close();
}

bool spTonePlayer::Play(int key, int wave_out)
{
    if (key <= 0 || key > 127 || !std::strchr("0123456789*#ABCDabcd", key))
        return false;
    tmr_cancel(&m_release);
    if (m_stream.IsOpen())
        m_stream.Close();
    // librem writes one second of the key's two frequencies; the tone takes its start.
    struct mbuf* second = mbuf_alloc(2 * SAMPLE_RATE);
    if (!second || autone_dtmf(second, SAMPLE_RATE, std::toupper(key)) != 0)
    {
        mem_deref(second);
        return false;
    }
    const size_t count = SAMPLE_RATE * TONE_MS / 1000;
    m_tone.assign(count, 0);
    std::memcpy(m_tone.data(), second->buf, std::min(second->end, count * 2));
    mem_deref(second);
    m_played = 0;
    m_over = false;
    spAudioFormat format;
    format.rate = SAMPLE_RATE;
    const bool open = m_stream.Open(
        wave_out, format,
        [this](void* data, size_t bytes)
        {
            // runs on: the sound server's thread
            const size_t played = m_played;
            const size_t count = std::min(bytes / 2, m_tone.size() - played);
            std::memcpy(data, m_tone.data() + played, count * 2);
            m_played = played + count;
            return count * 2; // 0 once the tone is over: the stream plays out and ends
        },
        [this] { m_over = true; });
    if (open)
        tmr_start(&m_release, TONE_MS, &spTonePlayer::OnRelease, this);
    return open;
}

void spTonePlayer::OnRelease(void* arg)
{
    // runs on: engine thread
    auto* self = static_cast<spTonePlayer*>(arg);
    if (!self->m_over)
    {
        tmr_start(&self->m_release, RELEASE_CHECK_MS, &spTonePlayer::OnRelease, self);
        return;
    }
    self->m_stream.Close();
}
