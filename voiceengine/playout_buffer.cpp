// The playout of the far end's sound by RTP timestamp, with a reserve that adapts in silence.
#include "voiceengine/playout_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

namespace
{
enum
{
    MASK = spPlayoutBuffer::CAPACITY - 1,
    // A step is tried every few samples while one is asked for, not at every sample.
    STEP_CHECK = 20,
    // Before silence is added, the sound about to play must be quiet for this long too.
    QUIET_AHEAD = 80
};
static_assert((spPlayoutBuffer::CAPACITY & MASK) == 0, "the ring's size is a power of two");

size_t Slot(int64_t position)
{
    return static_cast<size_t>(position & MASK);
}
} // namespace

spPlayoutBuffer::spPlayoutBuffer() : m_samples(CAPACITY, 0), m_present(CAPACITY, 0) {}

void spPlayoutBuffer::Start(uint32_t ssrc, uint32_t timestamp)
{
    if (m_started)
        ++m_stats.restarts;
    std::fill(m_present.begin(), m_present.end(), 0);
    m_started = true;
    m_ssrc = ssrc;
    // Positions count from the first timestamp, kept positive.
    m_play = (int64_t{1} << 32) + timestamp - START_LEAD;
    m_newest = m_play;
    m_played_end = m_play;
    m_adding = 0;
    m_debt = 0;
    m_sound_since_step = true;
    m_first_read = true;
    m_windows = 0;
    m_history_size = 0;
    m_calm_windows = CALM;
    m_waiting = false;
    m_unplayable = 0;
    NewWindow();
}

int64_t spPlayoutBuffer::Position(uint32_t timestamp) const
{
    return m_play + static_cast<int32_t>(timestamp - static_cast<uint32_t>(m_play));
}

void spPlayoutBuffer::Put(uint32_t ssrc, uint32_t timestamp, const int16_t* samples, size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    count = std::min<size_t>(count, CAPACITY / 4);
    if (!count)
        return;
    if (!m_started || ssrc != m_ssrc)
        Start(ssrc, timestamp);
    int64_t at = Position(timestamp);
    // Far ahead: the far end's clock jumped (a new stream from the same source).
    if (at + static_cast<int64_t>(count) - m_play > CAPACITY)
    {
        Start(ssrc, timestamp);
        at = Position(timestamp);
    }
    Wait(at, at + static_cast<int64_t>(count));
    if (at + static_cast<int64_t>(count) <= m_play)
    {
        // Nothing of it can play: the old part of a stall's backlog, or, when it goes on, the
        // far end's clock jumped back.
        m_stats.late += count;
        if (++m_unplayable < JUMP_PACKETS)
            return;
        Start(ssrc, timestamp);
        at = Position(timestamp);
    }
    m_unplayable = 0;
    const int64_t lead = at - m_play;
    if (!m_lead_seen || lead < m_lowest_lead)
        m_lowest_lead = lead;
    m_lead_seen = true;
    for (size_t i = 0; i < count; ++i)
    {
        const int64_t position = at + static_cast<int64_t>(i);
        if (position < m_play)
        {
            ++m_stats.late;
            continue;
        }
        m_samples[Slot(position)] = samples[i];
        m_present[Slot(position)] = 1;
    }
    m_newest = std::max(m_newest, at + static_cast<int64_t>(count));
}

void spPlayoutBuffer::Wait(int64_t at, int64_t end)
{
    // After its time: while nothing after it has played, the playout waits for it, with the
    // guard and half the band to spare, and the silence played meanwhile stands as the step:
    // one step, in a gap the listener hears already, not a second one for the spare. A gap
    // waits MOST_WAIT at most: after a longer stall, what is older is dropped instead of kept
    // as delay that would take many steps to give up.
    const int64_t resume = std::max(at, m_played_end);
    if (resume >= m_play || resume >= end)
        return;
    if (!m_waiting)
    {
        m_waiting = true;
        m_wait_limit = m_play - MOST_WAIT;
    }
    const int64_t from = std::max({m_played_end, resume - (GUARD + BAND / 2), m_wait_limit});
    if (from >= m_play)
        return;
    const int64_t waited = m_play - from;
    m_stats.grown += static_cast<unsigned long long>(waited);
    ++m_stats.steps_up;
    m_play = from;
    Moved(waited);
    m_debt = std::max<long>(m_debt - static_cast<long>(waited), 0);
    m_calm_windows = 0;
}

size_t spPlayoutBuffer::Read(int16_t* samples, size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started)
    {
        std::fill(samples, samples + count, 0);
        return 0;
    }
    if (m_first_read)
        SkipOld(count);
    size_t got = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (m_debt != 0 && !m_adding && i % STEP_CHECK == 0)
            TryStep();
        if (m_adding)
        {
            --m_adding;
            m_last = samples[i] = 0;
            continue;
        }
        const size_t slot = Slot(m_play);
        if (m_present[slot])
        {
            samples[i] = m_samples[slot];
            m_present[slot] = 0;
            m_played_end = m_play + 1;
            m_waiting = false;
            ++got;
        }
        else
            samples[i] = 0;
        m_last = samples[i];
        m_sound_since_step |= std::abs(m_last) > QUIET;
        ++m_play;
    }
    m_stats.played += got;
    m_window_read += count;
    if (m_window_read >= (m_windows < 4 ? WINDOW / 4 : WINDOW))
        Decide();
    return got;
}

void spPlayoutBuffer::SkipOld(size_t asked)
{
    m_first_read = false;
    // A speaker that first asks long after the stream began (a sink that finishes a long block
    // of its own first) would keep that wait as delay for good: nothing has played yet, so the
    // stream starts later instead, where the next packet finds the lead of a stream's start.
    const int64_t start = m_newest - START_LEAD - static_cast<int64_t>(asked);
    if (start - m_play <= 2 * STEP)
        return;
    for (int64_t position = m_play; position < start; ++position)
        m_present[Slot(position)] = 0;
    m_play = m_played_end = start;
    NewWindow();
}

bool spPlayoutBuffer::Quiet(int64_t from, int64_t count) const
{
    for (int64_t position = from; position < from + count; ++position)
        if (m_present[Slot(position)] && std::abs(m_samples[Slot(position)]) > QUIET)
            return false;
    return true;
}

void spPlayoutBuffer::TryStep()
{
    // One step a pause at most, where the sound before and after it is silent.
    if (!m_sound_since_step || std::abs(m_last) > QUIET)
        return;
    const long size = std::min<long>(std::labs(m_debt), STEP);
    if (m_debt < 0)
    {
        // Only silence that is known: samples after it have come, so it is a gap or quiet
        // sound, not sound still on its way.
        if (m_play + size >= m_newest || !Quiet(m_play, size + 1))
            return;
        for (int64_t position = m_play; position < m_play + size; ++position)
            m_present[Slot(position)] = 0;
        m_play += size;
        m_debt += size;
        m_stats.shrunk += static_cast<unsigned long long>(size);
        ++m_stats.steps_down;
        Moved(-size);
    }
    else
    {
        if (!Quiet(m_play, QUIET_AHEAD))
            return;
        m_adding = static_cast<size_t>(size);
        m_debt -= size;
        m_stats.grown += static_cast<unsigned long long>(size);
        ++m_stats.steps_up;
        Moved(size);
    }
    m_sound_since_step = false;
}

void spPlayoutBuffer::Moved(int64_t by)
{
    m_lowest_lead += by;
    for (unsigned i = 0; i < m_history_size; ++i)
        m_history[i] += by;
}

void spPlayoutBuffer::Decide()
{
    ++m_windows;
    m_calm_windows = std::min<unsigned>(m_calm_windows + 1, CALM);
    // A window without packets (a pause of the far end) keeps what was asked.
    if (!m_lead_seen)
    {
        NewWindow();
        return;
    }
    const int64_t target = GUARD + BAND / 2;
    if (m_lowest_lead < GUARD)
    {
        m_debt = static_cast<long>(target - m_lowest_lead);
        m_history_size = 0;
        NewWindow();
        return;
    }
    std::copy_backward(m_history, m_history + HISTORY - 1, m_history + HISTORY);
    m_history[0] = m_lowest_lead;
    m_history_size = std::min<unsigned>(m_history_size + 1, HISTORY);
    m_debt = 0;
    // Less than a frame above the band is kept; the further above, the fewer windows it takes
    // to shrink, so that the reserve a stall left behind goes, but not at the next swing. Soon
    // after a wait only a reserve far too large shrinks (a far end's fast clock among stalls).
    int64_t lowest = INT64_MAX;
    const bool calm = m_calm_windows == CALM;
    for (unsigned i = 0; i < m_history_size; ++i)
    {
        lowest = std::min(lowest, m_history[i]);
        const int64_t above = lowest - (GUARD + BAND);
        const unsigned windows = i + 1;
        if ((calm && above >= STEP && windows == HISTORY) ||
            (calm && above >= 2 * STEP && windows >= 5) ||
            (calm && above >= 4 * STEP && windows >= 2))
        {
            m_debt = -static_cast<long>(lowest - (GUARD + BAND / 2));
            break;
        }
        // Among stalls it keeps four frames above the band.
        if (above >= 8 * STEP && windows >= 2)
        {
            m_debt = -static_cast<long>(above - 4 * STEP);
            break;
        }
    }
    NewWindow();
}

void spPlayoutBuffer::NewWindow()
{
    m_window_read = 0;
    m_lead_seen = false;
    m_lowest_lead = 0;
}

void spPlayoutBuffer::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_started = false;
    std::fill(m_present.begin(), m_present.end(), 0);
    m_adding = 0;
    m_debt = 0;
}

spPlayoutBuffer::Stats spPlayoutBuffer::GetStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

long spPlayoutBuffer::Lead() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started ? static_cast<long>(m_newest - m_play) : 0;
}
