// The far end's sound on its way to the speaker: each packet's samples are placed by their RTP
// timestamp, and the speaker reads them from a playout position that runs at the speaker's own
// pace. The position lags the far end's stream by a reserve for the jitter of the network and
// of the sound server; a pause of the far end (voice detection), a lost packet or packets in a
// new order leave the delay as it was: a gap is played as silence of its own length.
//
// The reserve adapts to the jitter seen, in steps a listener does not hear: a step of at most
// a frame, made only where the sound is silent (a pause, or a gap), by playing that silence
// longer or shorter, one step a pause. Once a second the smallest lead of the second is noted
// (how long before its time the earliest-needed packet came). A lead below the guard grows the
// reserve. Leads above the guard and a band shrink it, once they have stayed a frame above it
// for twenty seconds, two frames above for five or four frames above for two: the jitter's own
// swings from second to second, and a reserve a little larger than needed, make no step. A
// packet that comes after its time, when nothing after it has been played, is waited for (with
// the guard and half the band to spare): the silence already played for it stands as the step.
// A gap waits 120 ms at most: after a longer stall what is older is dropped, not kept as delay
// that many steps would have to give up. For ten seconds after a wait the reserve shrinks only
// when it is far too large (eight frames above the band), so that stalls that come again (a
// busy machine) find it ready instead of making it wait and shrink each time. Otherwise samples
// are dropped only when they come after later ones have played. A speaker that first asks long
// after the stream began does not keep that wait as delay. With microphone and speaker on one
// clock and steady jitter, the reserve stays as it is once set: no step is made.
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
        CAPACITY = 8192,           // samples held ahead of the playout position (about 1 s)
        STEP = 160,                // the largest step of the delay (a frame, 20 ms)
        GUARD = 80,                // the least lead wanted (10 ms)
        BAND = 160,                // above the guard, leads that need no step (20 ms)
        START_LEAD = GUARD + BAND, // the lead the first packet of a stream gets
        WINDOW = 8000,             // samples read between two looks at the leads (1 s)
        HISTORY = 20,              // windows whose leads a smaller reserve must fit
        CALM = 10,                 // windows after a wait before the reserve may shrink
        MOST_WAIT = 6 * STEP,      // the longest wait for late packets in one gap (120 ms)
        JUMP_PACKETS = 50          // packets in a row too late to play start the stream afresh
    };
    // Samples at most this loud count as silence, where a step may be made.
    static constexpr int QUIET = 256;

    struct Stats
    {
        unsigned long long played = 0; // samples of the far end's sound played
        unsigned long long late = 0;   // dropped: they came after later ones had played
        unsigned long long grown = 0;  // samples of silence added in steps and waits
        unsigned long long shrunk = 0; // samples of silence left out in steps
        unsigned steps_up = 0;         // steps that made the delay longer, waits included
        unsigned steps_down = 0;       // steps that made it shorter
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
    // All below with m_mutex held.
    void Start(uint32_t ssrc, uint32_t timestamp);
    // The stream position of `timestamp`, taken near the playout position.
    int64_t Position(uint32_t timestamp) const;
    bool Quiet(int64_t from, int64_t count) const;
    // A packet from `at` to `end` that came after its time is waited for, where it may be.
    void Wait(int64_t at, int64_t end);
    // At the speaker's first ask of a stream (for `asked` samples): what came long before it
    // is not kept as delay.
    void SkipOld(size_t asked);
    // Makes the step asked for, where the sound allows it.
    void TryStep();
    // At the end of each window: the step the leads seen ask for.
    void Decide();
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
    int16_t m_last = 0;       // the last sample given to the speaker
    size_t m_adding = 0;      // silence still to give before the position moves on
    long m_debt = 0; // samples of silence still to add (> 0) or to leave out (< 0) in steps
    bool m_sound_since_step = true; // a sample louder than silence played since the last step
    bool m_first_read = false;      // the speaker has not asked since the stream started
    unsigned m_windows = 0;         // windows looked at since the stream started
    size_t m_window_read = 0;
    int64_t m_lowest_lead = 0; // the smallest lead in this window
    bool m_lead_seen = false;
    int64_t m_history[HISTORY] = {}; // the smallest leads of the last windows, newest first
    unsigned m_history_size = 0;     // windows in it since the stream started or last grew
    unsigned m_calm_windows = CALM;  // windows since the last wait
    bool m_waiting = false;          // it waited in this gap (no sample has played since)
    int64_t m_wait_limit = 0;        // how far back the playout may wait in this gap
    unsigned m_unplayable = 0;       // packets in a row that came too late to play
    Stats m_stats;
};
