// The far end's sound on its way to the speaker: each packet's samples are placed by their RTP
// timestamp, and the speaker reads them from a playout position that runs at the speaker's own
// pace. The position lags the far end's stream by a reserve for the jitter of the network and
// of the sound server; a pause of the far end (voice detection), a lost packet or packets in a
// new order leave the delay as it was: a gap is played as silence of its own length.
//
// The reserve adapts to the jitter seen, in steps a listener hardly hears, each of at most a
// frame. Where the sound is silent (a pause, or a gap) a step plays that silence longer or
// shorter, one step a pause. Where no pause comes for half a second while a step is asked for
// (music, a noisy room, a far end without voice detection), the step is made in the sound
// itself: a piece of it, a pitch period or as many as fit in a frame, is left out or played
// again, joined by a cross-fade where the sound before and after it matches best; such steps
// follow each other at least 50 ms apart while the step asked for lasts. Once a second the
// smallest lead of the second is noted (how long before its time the earliest-needed packet
// came). A lead below the guard grows the reserve. Leads above the guard and a band shrink it,
// once they have stayed a frame above it for twenty seconds, two frames above for five or four
// frames above for two: the jitter's own swings from second to second, and a reserve a little
// larger than needed, make no step. Leads that rise or fall from second to second, the same way
// over several seconds (a far end whose clock runs fast or slow), have what the clock gains or
// loses asked for as it comes, with what is above or below the middle of the band. A packet
// that comes after its time, when nothing after it has been played, is waited for (with the
// guard and half the band to spare): the silence already played for it stands as the step. A
// gap waits 120 ms at most in all, however many late packets come in it: after a longer stall
// what is older is dropped, not kept as delay that many steps would have to give up, and a
// packet too old to play even so moves nothing. For ten seconds after a wait the reserve shrinks
// only when it is far too large (eight frames above the band), so that stalls that come again (a
// busy machine) find it ready instead of making it wait and shrink each time. Otherwise samples
// are dropped only when they come after later ones have played. A speaker that first asks long
// after the stream began does not keep that wait as delay. With microphone and speaker on one
// clock and steady jitter, the reserve stays as it is once set: no step is made.
//
// A packet of the stream far ahead of what the ring holds, or too late to play, is dropped
// alone: the far end's clock is believed to have jumped (a new stream from the same source) only
// when the packets after it continue it, in a row and over the time of a frame at least, as
// RTP's probation of a new source goes. Until then the sound goes on. A new source starts afresh
// at once. A copy of a packet that came already plays nothing twice and asks for no step. The
// lead over the newest sample never exceeds what the ring holds.
//
// Written by the network side and read by the speaker's, each on its own thread, under one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class spPlayoutBuffer
{
public:
    enum
    {
        CAPACITY = 8192,           // samples the ring holds (about 1 s)
        STEP = 160,                // the largest step of the delay (a frame, 20 ms)
        GUARD = 80,                // the least lead wanted (10 ms)
        BAND = 160,                // above the guard, leads that need no step (20 ms)
        START_LEAD = GUARD + BAND, // the lead the first packet of a stream gets
        WINDOW = 8000,             // samples read between two looks at the leads (1 s)
        HISTORY = 20,              // windows whose leads a smaller reserve must fit
        CALM = 10,                 // windows after a wait before the reserve may shrink
        MOST_WAIT = 6 * STEP,      // the longest wait for late packets in one gap (120 ms)
        // The furthest ahead of the playout position a sample may be: the ring, less room
        // behind the position for the steps.
        MOST_LEAD = CAPACITY - 2 * STEP,
        PROBATION = 3,      // packets in a row that confirm a jump of the far end's clock
        PATIENCE = 4000,    // a step asked for waits this long for a pause (500 ms)
        SOUND_STEPS = 400,  // the least distance between two steps made in the sound (50 ms)
        FADE = 40,          // the cross-fade of a step made in the sound (5 ms)
        SHORTEST_PIECE = 20 // the shortest piece such a step leaves out or plays again (2.5 ms)
    };
    // Samples at most this loud count as silence, where a step may be made.
    static constexpr int QUIET = 256;

    struct Stats
    {
        unsigned long long played = 0; // samples of the far end's sound played
        unsigned long long late = 0;   // dropped: they came after later ones had played
        unsigned long long grown = 0;  // samples of silence or sound added in steps and waits
        unsigned long long shrunk = 0; // samples of silence or sound left out in steps
        unsigned steps_up = 0;         // steps that made the delay longer, waits included
        unsigned steps_down = 0;       // steps that made it shorter
        unsigned in_sound = 0;         // of those steps, the ones made in the sound itself
        unsigned strays = 0;           // packets dropped alone: far ahead, or too old for any wait
        unsigned restarts = 0;         // streams started afresh (a new source, a jump in time)
    };

    spPlayoutBuffer();

    // The samples of one packet of the stream `ssrc`, the first of them at `timestamp`.
    void Put(uint32_t ssrc, uint32_t timestamp, const int16_t* samples, size_t count);
    // Fills `count` samples for the speaker: the far end's, silence in its gaps and before it
    // starts. Answers how many came from the far end.
    size_t Read(int16_t* samples, size_t count);
    // Forgets the stream; the next packet starts it afresh.
    void Clear();
    Stats GetStats() const;
    // How far ahead of the playout position the far end's newest sample is (0 before it
    // starts): the delay the reserve adds, for tests.
    long Lead() const;

private:
    enum
    {
        RECENT = 256, // the last samples given to the speaker, kept for a step
        TREND = 8     // windows whose leads tell a clock's drift
    };
    static_assert((RECENT & (RECENT - 1)) == 0 && int{RECENT} >= int{STEP}, "a ring for a step");

    // All below with m_mutex held.
    void Start(uint32_t ssrc, uint32_t timestamp);
    // The stream position of `timestamp`, taken near the playout position.
    int64_t Position(uint32_t timestamp) const;
    bool Quiet(int64_t from, int64_t count) const;
    // A packet of `count` samples at `timestamp` that cannot be placed: answers whether it
    // and the packets before it confirm a jump of the far end's clock.
    bool Confirms(uint32_t timestamp, size_t count);
    // A packet from `at` to `end` that came after its time is waited for, where it may be.
    void Wait(int64_t at, int64_t end);
    // The playout position moves on to `to`; what lies before it is dropped.
    void Advance(int64_t to);
    // At the speaker's first ask of a stream (for `asked` samples): what came long before it
    // is not kept as delay.
    void SkipOld(size_t asked);
    // Makes the step asked for, where the sound allows it.
    void TryStep();
    bool StepInSilence();
    bool StepInSound();
    // Notes a sample given to the speaker.
    void Heard(int16_t sample);
    // At the end of each window: the step the leads seen ask for.
    void Decide();
    // A far end's clock that runs fast or slow: the leads rise or fall window after window.
    // Answers the rise of a window, 0 where there is none.
    long Drift();
    void NewWindow();
    // The playout position moved back by `by` samples (forward when negative): the leads
    // noted so far move with it.
    void Moved(int64_t by);

    mutable std::mutex m_mutex; // guards every member below
    std::vector<int16_t> m_samples;
    std::vector<uint8_t> m_present;
    bool m_started = false;
    uint32_t m_ssrc = 0;
    int64_t m_play = 0;       // the position the speaker reads next
    int64_t m_newest = 0;     // the end of the newest samples that came
    int64_t m_played_end = 0; // the end of the last sample of the far end played
    int64_t m_kept_end = 0;   // samples before it are a step's own: packets do not overwrite them
    uint64_t m_read = 0;      // samples given to the speaker since the stream started
    int16_t m_last = 0;       // the last sample given to the speaker
    int16_t m_recent[RECENT] = {}; // the last samples given to the speaker, by m_read
    int16_t m_insert[STEP] = {};   // samples a step gives before the position moves on
    size_t m_insert_size = 0;
    size_t m_insert_next = 0;
    long m_debt = 0;                // samples still to add (> 0) or to leave out (< 0) in steps
    long m_unpaid = 0;              // samples played with a step asked for and no pause
    long m_quiet_run = 0;           // silent samples played in a row
    bool m_sound_since_step = true; // a sample louder than silence played since the last step
    bool m_first_read = false;      // the speaker has not asked since the stream started
    unsigned m_windows = 0;         // windows looked at since the stream started
    size_t m_window_read = 0;
    int64_t m_lowest_lead = 0;    // the smallest lead in this window
    int64_t m_lowest_drifted = 0; // the same, less what the clock's drift gained until then
    bool m_lead_seen = false;
    int64_t m_history[HISTORY] = {}; // the smallest leads of the last windows, newest first
    unsigned m_history_size = 0;     // windows in it since the stream started or last grew
    int64_t m_trend[TREND] = {};     // the smallest leads of the last windows, kept on growth
    int64_t m_leasts[TREND] = {};    // the same as they stood at each window's end
    unsigned m_trend_size = 0;
    long m_drift = 0;      // samples the far end's clock gains on the speaker's in a window
    long m_drift_span = 1; // the window it was seen in
    long m_drift_sum = 0;  // gained and not yet asked for as a step, times m_drift_span
    unsigned m_calm_windows = CALM; // windows since the last wait
    bool m_waiting = false;         // it waited in this gap (no sample has played since)
    int64_t m_waited = 0;           // how long it waited in this gap
    unsigned m_candidates = 0;      // packets in a row that would have the clock jump
    uint32_t m_candidate_next = 0;  // the timestamp that would continue them
    uint64_t m_candidate_read = 0;  // m_read at the first of them
    Stats m_stats;
};
