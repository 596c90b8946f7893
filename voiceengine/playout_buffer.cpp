// The playout of the far end's sound by RTP timestamp, with a reserve that adapts in steps a
// listener hardly hears.
#include "voiceengine/playout_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
enum
{
    MASK = spPlayoutBuffer::CAPACITY - 1,
    // A step is tried every few samples while one is asked for, not at every sample.
    STEP_CHECK = 20,
    // A step in silence needs this much of it played, and, before silence is added, the sound
    // about to play quiet for this long too.
    QUIET_AHEAD = 80,
    // Leads that rise or fall by this much from window to window are a clock that runs fast
    // or slow (0.6 %).
    RISE = 50,
    // Windows whose smallest leads tell the smallest lead as it stands.
    LEASTS = 4,
    // A late packet with a timestamp this far after the one expected still continues a run of
    // packets that would have the clock jump (a few lost between).
    CONTINUES = 4 * spPlayoutBuffer::STEP
};
static_assert((spPlayoutBuffer::CAPACITY & MASK) == 0, "the ring's size is a power of two");

size_t Slot(int64_t position)
{
    return static_cast<size_t>(position & MASK);
}

// How alike two pieces of `count` samples are: 1 alike, 0 unrelated, -1 opposite; a silent one
// is like anything.
double Alike(const int16_t* a, const int16_t* b, long count)
{
    double ab = 0, aa = 0, bb = 0;
    for (long i = 0; i < count; ++i)
    {
        const double x = a[i], y = b[i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

// The length of the piece, from SHORTEST_PIECE to `most`, that a step leaves out or plays
// again: where the sound at its two ends is most alike (a pitch period or a number of them),
// the longest of those nearly as alike, so that few steps are needed. `alike(length)` answers
// how alike the ends are.
template <typename Alikeness> long PieceLength(long most, Alikeness alike)
{
    double best = -2;
    double likeness[spPlayoutBuffer::STEP + 1];
    for (long length = spPlayoutBuffer::SHORTEST_PIECE; length <= most; ++length)
    {
        likeness[length] = alike(length);
        best = std::max(best, likeness[length]);
    }
    long chosen = spPlayoutBuffer::SHORTEST_PIECE;
    for (long length = spPlayoutBuffer::SHORTEST_PIECE; length <= most; ++length)
        if (likeness[length] >= best - 0.02)
            chosen = length;
    return chosen;
}

// The cross-fade's weight of the sound it fades to, at sample `i` of `count`.
double FadeIn(long i, long count)
{
    return static_cast<double>(i + 1) / static_cast<double>(count + 1);
}

int16_t Mix(double from, double to, double weight)
{
    return static_cast<int16_t>(std::lround(from + (to - from) * weight));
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
    m_kept_end = m_play;
    m_read = 0;
    m_insert_size = m_insert_next = 0;
    m_debt = 0;
    m_unpaid = 0;
    m_quiet_run = 0;
    m_sound_since_step = true;
    m_first_read = true;
    m_windows = 0;
    m_history_size = 0;
    m_trend_size = 0;
    m_drift = 0;
    m_drift_sum = 0;
    m_calm_windows = CALM;
    m_waiting = false;
    m_waited = 0;
    m_candidates = 0;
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
    int64_t end = at + static_cast<int64_t>(count);
    // Further ahead than the ring holds, or older than even a whole gap's wait could play: the
    // far end's clock jumped, or the packet is a stray. Before the speaker's first ask nothing
    // has played, and what is older goes as it would at that ask.
    const bool ahead = end - m_play > MOST_LEAD;
    if (ahead && m_first_read)
        Advance(end - MOST_LEAD);
    else if (ahead || end <= m_play - MOST_WAIT)
    {
        if (!Confirms(timestamp, count))
        {
            ++m_stats.strays;
            m_stats.late += ahead ? 0 : count;
            return;
        }
        Start(ssrc, timestamp);
    }
    else
    {
        Wait(at, end);
        // Nothing of it can play: the old part of a stall's backlog, a copy of what played, or,
        // when it goes on, the far end's clock jumped back a little.
        if (end <= m_play)
        {
            if (!Confirms(timestamp, count))
            {
                m_stats.late += count;
                return;
            }
            Start(ssrc, timestamp);
        }
    }
    at = Position(timestamp);
    end = at + static_cast<int64_t>(count);
    m_candidates = 0;
    bool fresh = false; // it brings samples not there yet (not a copy of a packet that came)
    for (size_t i = 0; i < count; ++i)
    {
        const int64_t position = at + static_cast<int64_t>(i);
        if (position < m_play)
        {
            ++m_stats.late;
            continue;
        }
        if (position < m_kept_end)
            continue;
        fresh |= !m_present[Slot(position)];
        m_samples[Slot(position)] = samples[i];
        m_present[Slot(position)] = 1;
    }
    m_newest = std::max(m_newest, end);
    if (!fresh)
        return;
    // With a drifting clock, the steps made later in the window for what it gains do not make
    // this lead smaller: for the window's step it is noted less that gain, and the gain of the
    // whole window is added at its end.
    const int64_t lead = at - m_play;
    const int64_t drifted = lead - m_drift * static_cast<long>(m_window_read) / m_drift_span;
    m_lowest_lead = m_lead_seen ? std::min(m_lowest_lead, lead) : lead;
    m_lowest_drifted = m_lead_seen ? std::min(m_lowest_drifted, drifted) : drifted;
    m_lead_seen = true;
}

bool spPlayoutBuffer::Confirms(uint32_t timestamp, size_t count)
{
    // One packet alone is dropped; those after it confirm it when they continue it, in a row,
    // and come over a frame's time at least, not at once as a backlog that a stall released.
    if (m_candidates > 0 && timestamp - m_candidate_next <= CONTINUES)
        ++m_candidates;
    else
    {
        m_candidates = 1;
        m_candidate_read = m_read;
    }
    m_candidate_next = timestamp + static_cast<uint32_t>(count);
    return m_candidates >= PROBATION && m_read - m_candidate_read >= STEP;
}

void spPlayoutBuffer::Wait(int64_t at, int64_t end)
{
    // After its time: while nothing after it has played, the playout waits for it, with the
    // guard and half the band to spare, and the silence played meanwhile stands as the step:
    // one step, in a gap the listener hears already, not a second one for the spare. A gap
    // waits MOST_WAIT at most in all, however many packets come late in it: after a longer
    // stall, what is older is dropped instead of kept as delay that would take many steps to
    // give up. A packet that would not play even then moves nothing, and the newest sample
    // stays within what the ring holds.
    const int64_t resume = std::max(at, m_played_end);
    if (resume >= m_play || resume >= end)
        return;
    const int64_t waited = m_waiting ? m_waited : 0;
    const int64_t from =
        std::max({m_played_end, resume - (GUARD + BAND / 2), m_play - (MOST_WAIT - waited),
                  std::max(m_newest, end) - MOST_LEAD});
    if (from >= m_play || from >= end)
        return;
    const int64_t back = m_play - from;
    m_waiting = true;
    m_waited = waited + back;
    m_stats.grown += static_cast<unsigned long long>(back);
    ++m_stats.steps_up;
    m_play = from;
    Moved(back);
    m_debt = std::max<long>(m_debt - static_cast<long>(back), 0);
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
    // What a drifting clock gains meanwhile is asked for as it comes, not a window later.
    m_drift_sum += m_drift * static_cast<long>(count);
    const long gained = m_drift_sum / m_drift_span;
    m_drift_sum -= gained * m_drift_span;
    m_debt -= gained;
    size_t got = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (m_debt != 0 && m_insert_next == m_insert_size && i % STEP_CHECK == 0)
            TryStep();
        if (m_insert_next < m_insert_size)
        {
            samples[i] = m_insert[m_insert_next++];
            Heard(samples[i]);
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
        {
            samples[i] = 0;
        }
        Heard(samples[i]);
        ++m_play;
    }
    m_stats.played += got;
    m_window_read += count;
    if (m_window_read >= (m_windows < 4 ? WINDOW / 4 : WINDOW))
        Decide();
    return got;
}

void spPlayoutBuffer::Heard(int16_t sample)
{
    m_last = sample;
    m_recent[m_read & (RECENT - 1)] = sample;
    ++m_read;
    const bool quiet = std::abs(sample) <= QUIET;
    m_sound_since_step |= !quiet;
    // A pause: a step asked for may wait for the next one again.
    m_quiet_run = quiet ? m_quiet_run + 1 : 0;
    if (m_quiet_run >= STEP)
        m_unpaid = 0;
    else if (m_debt != 0)
        ++m_unpaid;
}

void spPlayoutBuffer::Advance(int64_t to)
{
    if (to - m_play >= CAPACITY)
        std::fill(m_present.begin(), m_present.end(), 0);
    for (int64_t position = m_play; position < to && to - position <= CAPACITY; ++position)
        m_present[Slot(position)] = 0;
    m_play = m_played_end = to;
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
    Advance(start);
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
    if (StepInSilence())
        m_unpaid = 0;
    else if (m_unpaid >= PATIENCE && StepInSound())
        m_unpaid = PATIENCE - SOUND_STEPS;
    else
        return;
    m_sound_since_step = false;
}

bool spPlayoutBuffer::StepInSilence()
{
    // One step a pause at most, where the sound before and after it is silent: a pause has
    // begun already, not just a sample of sound that passes through silence.
    if (!m_sound_since_step || m_quiet_run < QUIET_AHEAD)
        return false;
    const long size = std::min<long>(std::labs(m_debt), STEP);
    if (m_debt < 0)
    {
        // Only silence that is known: samples after it have come, so it is a gap or quiet
        // sound, not sound still on its way.
        if (m_play + size >= m_newest || !Quiet(m_play, size + 1))
            return false;
        Advance(m_play + size);
        m_debt += size;
        m_stats.shrunk += static_cast<unsigned long long>(size);
        ++m_stats.steps_down;
        Moved(-size);
    }
    else
    {
        if (!Quiet(m_play, QUIET_AHEAD))
            return false;
        std::fill(m_insert, m_insert + size, 0);
        m_insert_size = static_cast<size_t>(size);
        m_insert_next = 0;
        m_debt -= size;
        m_stats.grown += static_cast<unsigned long long>(size);
        ++m_stats.steps_up;
        Moved(size);
    }
    return true;
}

bool spPlayoutBuffer::StepInSound()
{
    // A piece of a few milliseconds at least, so that it can end where the sound matches.
    if (std::labs(m_debt) < FADE)
        return false;
    // The far end's samples known from the playout position on, in a row.
    int16_t ahead[2 * STEP + FADE];
    long known = 0;
    while (known < 2 * STEP + FADE && m_present[Slot(m_play + known)])
    {
        ahead[known] = m_samples[Slot(m_play + known)];
        ++known;
    }
    const long wanted = std::min<long>(std::labs(m_debt), STEP);
    if (m_debt < 0)
    {
        // A piece is left out: the sound before it fades into the sound after it.
        // Not so much that the newest sample comes within the guard.
        const long most =
            std::min<long>({wanted, known - FADE, static_cast<long>(m_newest - m_play) - GUARD});
        if (most < SHORTEST_PIECE)
            return false;
        const long length =
            PieceLength(most, [&](long piece)
                        { return Alike(ahead, ahead + piece, std::min<long>(FADE, piece)); });
        const long fade = std::min<long>(FADE, length);
        Advance(m_play + length);
        for (long i = 0; i < fade; ++i)
            m_samples[Slot(m_play + i)] = Mix(ahead[i], ahead[length + i], FadeIn(i, fade));
        m_kept_end = m_play + fade;
        m_debt = std::min<long>(m_debt + length, 0);
        m_stats.shrunk += static_cast<unsigned long long>(length);
        ++m_stats.steps_down;
        Moved(-length);
    }
    else
    {
        // A piece of what was just played is played again: the sound to come fades into it,
        // and it ends where the sound to come goes on.
        if (m_read < RECENT || known < FADE)
            return false;
        int16_t before[RECENT];
        for (long i = 0; i < RECENT; ++i)
            before[i] = m_recent[(m_read + static_cast<uint64_t>(i)) & (RECENT - 1)];
        const int16_t* played_end = before + RECENT;
        const long length =
            PieceLength(wanted, [&](long piece)
                        { return Alike(ahead, played_end - piece, std::min<long>(FADE, piece)); });
        const long fade = std::min<long>(FADE, length);
        for (long i = 0; i < length; ++i)
            m_insert[i] = i < fade ? Mix(ahead[i], played_end[i - length], FadeIn(i, fade))
                                   : played_end[i - length];
        m_insert_size = static_cast<size_t>(length);
        m_insert_next = 0;
        m_debt = std::max<long>(m_debt - length, 0);
        m_stats.grown += static_cast<unsigned long long>(length);
        ++m_stats.steps_up;
        Moved(length);
    }
    ++m_stats.in_sound;
    return true;
}

void spPlayoutBuffer::Moved(int64_t by)
{
    m_lowest_lead += by;
    m_lowest_drifted += by;
    for (unsigned i = 0; i < m_history_size; ++i)
        m_history[i] += by;
    for (unsigned i = 0; i < m_trend_size; ++i)
    {
        m_trend[i] += by;
        m_leasts[i] += by;
    }
}

long spPlayoutBuffer::Drift()
{
    std::copy_backward(m_trend, m_trend + TREND - 1, m_trend + TREND);
    m_trend[0] = m_lowest_lead;
    m_trend_size = std::min<unsigned>(m_trend_size + 1, TREND);
    if (m_trend_size < 3)
        return 0;
    // The rise of a window as the median of the rises between every two windows noted: the
    // jitter's swings from window to window, and a stall's wait, go either way and count once
    // or twice; a clock 1 % off moves the lead by 80 samples a second, the same way each time.
    int64_t rises[TREND * (TREND - 1) / 2];
    unsigned count = 0;
    for (unsigned newer = 0; newer < m_trend_size; ++newer)
        for (unsigned older = newer + 1; older < m_trend_size; ++older)
            rises[count++] = (m_trend[newer] - m_trend[older]) / (older - newer);
    std::nth_element(rises, rises + count / 2, rises + count);
    const int64_t rise = rises[count / 2];
    return std::labs(rise) >= RISE ? static_cast<long>(rise) : 0;
}

void spPlayoutBuffer::Decide()
{
    const long span = static_cast<long>(m_window_read);
    ++m_windows;
    m_calm_windows = std::min<unsigned>(m_calm_windows + 1, CALM);
    // A window without packets (a pause of the far end) keeps what was asked.
    if (!m_lead_seen)
    {
        NewWindow();
        return;
    }
    const int64_t target = GUARD + BAND / 2;
    const bool calm = m_calm_windows == CALM;
    // The smallest lead as it stands at the window's end.
    int64_t least = m_lowest_drifted + m_drift * span / m_drift_span;
    // A far end's clock that runs fast or slow: what it gains is asked for as it comes, with
    // what is already above or below the target (soon after a wait, the reserve above it is
    // kept). Only whole windows are compared.
    if (span >= WINDOW)
        m_drift = Drift();
    // With a drifting clock the leads of a few windows are looked at, each with the drift
    // since: one window's smallest lead is the jitter's luck of that window.
    if (span >= WINDOW)
    {
        std::copy_backward(m_leasts, m_leasts + TREND - 1, m_leasts + TREND);
        m_leasts[0] = least;
        for (unsigned i = 1; m_drift != 0 && i < std::min<unsigned>(m_trend_size, LEASTS); ++i)
            least = std::min<int64_t>(least, m_leasts[i] + m_drift * static_cast<long>(i));
    }
    m_drift_span = span;
    m_drift_sum = 0;
    if (least < GUARD)
    {
        m_debt = static_cast<long>(target - least);
        m_history_size = 0;
        NewWindow();
        return;
    }
    std::copy_backward(m_history, m_history + HISTORY - 1, m_history + HISTORY);
    m_history[0] = m_lowest_lead;
    m_history_size = std::min<unsigned>(m_history_size + 1, HISTORY);
    m_debt = 0;
    if (m_drift != 0)
    {
        m_debt = static_cast<long>(target - least);
        if (m_debt < 0 && !calm)
            m_debt = 0;
        NewWindow();
        return;
    }
    // Less than a frame above the band is kept; the further above, the fewer windows it takes
    // to shrink, so that the reserve a stall left behind goes, but not at the next swing. Soon
    // after a wait only a reserve far too large shrinks (a far end's fast clock among stalls).
    int64_t lowest = INT64_MAX;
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
    m_lowest_lead = m_lowest_drifted = 0;
}

void spPlayoutBuffer::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_started = false;
    std::fill(m_present.begin(), m_present.end(), 0);
    m_insert_size = m_insert_next = 0;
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
