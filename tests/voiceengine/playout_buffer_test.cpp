// The playout of the far end's sound, on a simulated clock: a far end sends syllables in 20 ms
// packets, the network delivers them in a pattern of its own (steady, jittered, held back and
// released in a burst, a pause of the far end, the far end's clock 0.5 % fast or slow), and the
// speaker takes 30 ms at a time at its own pace. Every sample of speech sent must be played
// once, in order; the delay must stay within its bound, change only in steps of at most a frame
// made in the pauses, and not at all where nothing asks for it.
#include "voiceengine/playout_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{
enum
{
    RATE = 8000,
    FRAME = 160,
    ASK = 240,              // the speaker's ask, 30 ms
    SYLLABLE = 1600,        // 200 ms of speech
    CYCLE = 2800,           // a syllable and a pause of 150 ms
    NETWORK = 40,           // the network's own delay, 5 ms
    BURST_EVERY = 5 * RATE, // the burst pattern holds packets back every 5 s
    GAP_AT = 10 * RATE,     // the far end's pause of 2 s
    GAP = 2 * RATE,
    SETTLED = 2 * RATE, // the delay's bounds count from here
    SPEECH_LEVEL = 300, // every sample of speech is louder than silence
    DISTINCT = 30000    // speech samples tell their place within this many
};

struct Pattern
{
    const char* name;
    double rate;      // samples the far end sends while the speaker plays one
    bool pauses_sent; // false: voice detection at the far end sends nothing in the pauses
    int jitter;       // the network's delay varies by up to this many samples more
    int hold;         // with a burst: how long packets are held back before they go at once
    bool gap;         // the far end says nothing for 2 s, from its 10th second
    int seconds;
    // What must hold once the delay has settled.
    double most_delay_ms;
    double least_delay_ms;
    bool steps_allowed; // steps of the reserve (in pauses) may happen
    int speech_breaks;  // times the speech may be cut by silence (the network's hold)
    int dropped;        // samples of speech that may be dropped (what a long hold makes too old)
};

void PrintTo(const Pattern& pattern, std::ostream* out)
{
    *out << pattern.name;
}

struct Packet
{
    double arrival;
    uint32_t timestamp;
    std::vector<int16_t> samples;
};

int16_t Sample(const Pattern& p, long n)
{
    const bool in_gap = p.gap && n >= GAP_AT && n < GAP_AT + GAP;
    if (in_gap || n % CYCLE >= SYLLABLE)
        return 0;
    return static_cast<int16_t>(SPEECH_LEVEL + n % DISTINCT);
}

// The far end's packets, in the order the network delivers them.
std::vector<Packet> Send(const Pattern& p)
{
    std::vector<Packet> packets;
    uint32_t seed = 7;
    const long frames = static_cast<long>(p.seconds * RATE * p.rate) / FRAME;
    for (long k = 0; k < frames; ++k)
    {
        Packet packet;
        packet.timestamp = static_cast<uint32_t>(1234567 + k * FRAME);
        bool speech = false;
        for (long n = k * FRAME; n < (k + 1) * FRAME; ++n)
        {
            packet.samples.push_back(Sample(p, n));
            speech |= packet.samples.back() != 0;
        }
        if (!speech && !p.pauses_sent)
            continue;
        // The frame is whole at its end, on the far end's clock.
        double arrival = (k + 1) * FRAME / p.rate + NETWORK;
        if (p.jitter)
        {
            seed = seed * 1664525u + 1013904223u;
            arrival += (seed >> 8) % static_cast<uint32_t>(p.jitter);
        }
        const double into_burst = std::fmod(arrival, BURST_EVERY);
        if (p.hold && arrival > BURST_EVERY && into_burst < p.hold)
            arrival += p.hold - into_burst;
        packet.arrival = arrival;
        packets.push_back(packet);
    }
    std::stable_sort(packets.begin(), packets.end(),
                     [](const Packet& a, const Packet& b) { return a.arrival < b.arrival; });
    return packets;
}

class PlayoutBuffer : public ::testing::TestWithParam<Pattern>
{
};

TEST_P(PlayoutBuffer, PlaysEverySampleOnceWithinItsDelayAndStepsOnlyInPauses)
{
    const Pattern& p = GetParam();
    const std::vector<Packet> packets = Send(p);
    spPlayoutBuffer playout;
    std::vector<int16_t> heard;
    size_t next = 0;
    const long asks = static_cast<long>(p.seconds) * RATE / ASK;
    for (long j = 0; j < asks; ++j)
    {
        // What has come by the ask is taken first, as the speaker's thread drains the socket.
        for (; next < packets.size() && packets[next].arrival <= j * ASK; ++next)
            playout.Put(0x5eed, packets[next].timestamp, packets[next].samples.data(),
                        packets[next].samples.size());
        int16_t out[ASK];
        playout.Read(out, ASK);
        heard.insert(heard.end(), out, out + ASK);
    }

    // The speech sent, sample by sample, against the speech heard.
    std::vector<long> said; // the far end's sample number of each sample of speech sent
    for (const Packet& packet : packets)
        if (packet.arrival < heard.size() - RATE) // the last second may still be on its way
            for (size_t i = 0; i < packet.samples.size(); ++i)
                if (packet.samples[i])
                    said.push_back(static_cast<long>(packet.timestamp - 1234567 + i));
    std::sort(said.begin(), said.end());
    // Each sample of speech heard is the next one sent, or one after it when some were dropped:
    // in order, none twice.
    std::vector<long> sent, played_at; // the far end's number and the place played of each
    size_t next_said = 0;
    for (size_t m = 0; m < heard.size() && next_said < said.size(); ++m)
    {
        if (!heard[m])
            continue;
        while (next_said < said.size() && Sample(p, said[next_said]) != heard[m])
            ++next_said;
        ASSERT_LT(next_said, said.size()) << "played at " << m << ": nothing sent, or again";
        sent.push_back(said[next_said++]);
        played_at.push_back(static_cast<long>(m));
    }
    const long dropped = static_cast<long>(said.size() - sent.size());
    double lowest = 1e9, highest = -1e9;
    int breaks = 0, pause_steps = 0;
    double largest_step = 0;
    for (size_t i = 0; i < sent.size(); ++i)
    {
        const long n = sent[i];
        const double delay = played_at[i] - n / p.rate;
        if (n / p.rate >= SETTLED)
        {
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        if (i == 0)
            continue;
        const double before = played_at[i - 1] - sent[i - 1] / p.rate;
        if (sent[i] == sent[i - 1] + 1)
            breaks += played_at[i] != played_at[i - 1] + 1; // a cut inside a syllable
        else if (std::fabs(delay - before) > 1)
        {
            ++pause_steps;
            largest_step = std::max(largest_step, std::fabs(delay - before));
        }
    }
    const spPlayoutBuffer::Stats stats = playout.GetStats();
    SCOPED_TRACE(::testing::Message()
                 << "delay " << lowest / 8 << "-" << highest / 8 << " ms, steps up "
                 << stats.steps_up << " down " << stats.steps_down << ", dropped " << dropped
                 << ", breaks " << breaks << ", steps in pauses " << pause_steps);
    EXPECT_LE(dropped, p.dropped);
    EXPECT_EQ(0u, stats.restarts);
    EXPECT_LE(highest, p.most_delay_ms * RATE / 1000);
    EXPECT_GE(lowest, p.least_delay_ms * RATE / 1000);
    EXPECT_LE(breaks, p.speech_breaks);
    if (!p.steps_allowed)
    {
        EXPECT_EQ(0, pause_steps);
        EXPECT_EQ(0u, stats.steps_up + stats.steps_down);
        EXPECT_LE(highest - lowest, 1.0);
    }
    // Each step in a pause is a frame at most (and the far end's drift over the pause).
    if (!p.hold)
    {
        EXPECT_LE(largest_step, FRAME + CYCLE * std::fabs(p.rate - 1) + 1);
    }
}

// The delay: 20 ms for the packet to fill, 5 ms of network, the speaker's 30 ms ask and the
// reserve (the first packet's lead of 30 ms, a guard of 10 ms at least).
INSTANTIATE_TEST_SUITE_P(
    ArrivalPatterns, PlayoutBuffer,
    ::testing::Values(
        Pattern{"Steady", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0},
        Pattern{"SteadyWithVoiceDetection", 1.0, false, 0, 0, false, 30, 90, 40, false, 0, 0},
        Pattern{"Jitter", 1.0, true, 240, 0, false, 30, 130, 40, true, 0, 0},
        // Held back 120 ms every 5 s: the playout waits for the first packet held back (a
        // break in the speech, as the network made it) and keeps a larger reserve after it.
        Pattern{"Burst", 1.0, true, 0, 960, false, 30, 250, 40, true, 6, 0},
        // Held back 300 ms every 5 s: it waits 120 ms at most, and what is older is dropped; as
        // the stalls come again the reserve grows to take them, to 190 ms above the band.
        Pattern{"LongStall", 1.0, true, 0, 2400, false, 30, 400, 40, true, 10, 5 * 2400},
        Pattern{"GapOfTheFarEnd", 1.0, false, 0, 0, true, 30, 90, 40, false, 0, 0},
        // The reserve grows by 5 ms a second; shrinking it waits until the growth is more than
        // the jitter's swings could make.
        Pattern{"FarEndClockFast", 1.005, false, 0, 0, false, 60, 150, 40, true, 0, 0},
        Pattern{"FarEndClockSlow", 0.995, false, 0, 0, false, 60, 150, 40, true, 0, 0},
        Pattern{"FarEndClockFastPausesSent", 1.005, true, 0, 0, false, 60, 150, 40, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A speaker that first asks long after the stream began does not keep that wait as delay: the
// stream starts later, with the lead of a stream's start left after that ask.
TEST(PlayoutBufferStreams, ASpeakerThatFirstAsksLateStartsAtTheLeadOfANewStream)
{
    spPlayoutBuffer playout;
    std::vector<int16_t> frame(FRAME), out(ASK);
    for (int k = 0; k < 8; ++k)
    {
        for (int i = 0; i < FRAME; ++i)
            frame[static_cast<size_t>(i)] = static_cast<int16_t>(SPEECH_LEVEL + k * FRAME + i);
        playout.Put(1, static_cast<uint32_t>(k * FRAME), frame.data(), frame.size());
    }
    EXPECT_EQ(ASK, static_cast<int>(playout.Read(out.data(), out.size())));
    EXPECT_EQ(SPEECH_LEVEL + 8 * FRAME - spPlayoutBuffer::START_LEAD - ASK, out.front());
    EXPECT_EQ(spPlayoutBuffer::START_LEAD, playout.Lead());
}

// A new source, or a far end whose clock jumps, starts afresh at the reserve of a new stream.
TEST(PlayoutBufferStreams, ANewSourceOrAJumpInTimeStartsAfresh)
{
    spPlayoutBuffer playout;
    std::vector<int16_t> frame(FRAME, 1000), out(ASK);
    playout.Put(1, 5000, frame.data(), frame.size());
    EXPECT_EQ(spPlayoutBuffer::START_LEAD + FRAME, playout.Lead());
    playout.Read(out.data(), out.size());
    playout.Put(2, 90000, frame.data(), frame.size()); // another source
    EXPECT_EQ(spPlayoutBuffer::START_LEAD + FRAME, playout.Lead());
    playout.Put(2, 90000 + 10 * spPlayoutBuffer::CAPACITY, frame.data(), frame.size());
    EXPECT_EQ(spPlayoutBuffer::START_LEAD + FRAME, playout.Lead());
    EXPECT_EQ(2u, playout.GetStats().restarts);
    // Back in time: a run of packets too late to play is a new stream, one alone is not.
    const uint32_t back = 90000 + 10 * spPlayoutBuffer::CAPACITY - 10 * RATE;
    for (int k = 0; k < spPlayoutBuffer::JUMP_PACKETS; ++k)
    {
        EXPECT_EQ(2u, playout.GetStats().restarts) << k;
        playout.Put(2, back + static_cast<uint32_t>(k * FRAME), frame.data(), frame.size());
    }
    EXPECT_EQ(3u, playout.GetStats().restarts);
    // Cleared, it plays silence until the next packet.
    playout.Clear();
    EXPECT_EQ(0u, playout.Read(out.data(), out.size()));
    EXPECT_EQ(0, *std::max_element(out.begin(), out.end()));
}
} // namespace
