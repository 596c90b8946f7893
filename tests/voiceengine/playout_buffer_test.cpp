// The playout of the far end's sound, on a simulated clock: a far end sends syllables in 20 ms
// packets, or sound without pauses, the network delivers them in a pattern of its own (steady,
// jittered, held back and released in a burst, a pause of the far end, the far end's clock fast
// or slow, odd packets among them), and the speaker takes 30 ms at a time at its own pace. Every
// sample of speech sent must be played once, in order, or left out only in a counted step; the
// delay must stay within its bound and change only in steps of at most a frame, made in the
// pauses where there are pauses, and not at all where nothing asks for it.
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
    DISTINCT = 30000,   // speech samples tell their place within this many
    ODD_AT = 5 * RATE,  // where an odd packet comes
    STRAY = -12345      // the samples of a stray packet: never speech
};

// Packets that are not what the far end's stream should be.
enum class Odd
{
    None,
    StrayAhead,     // one packet 1.5 s ahead
    StrayBehind,    // one packet 3 s behind
    StrayHalfTurn,  // one packet exactly 2^31 ahead
    TooOld,         // the last packet before the far end's pause comes 0.5 s late, in the pause
    TwoLateInPause, // the last two come 0.9 s and 1.4 s late, both in the pause
    Duplicates      // every packet comes twice, the copy 10 or 60 ms after it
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
    bool steps_allowed; // steps of the reserve may happen
    int speech_breaks;  // times the speech may be cut by silence (the network's hold)
    int dropped;        // samples of speech that may be dropped (what a long hold makes too old)
    bool continuous = false;  // the far end's sound has no pauses (music, a noisy room)
    int settled = SETTLED;    // the delay's bounds count from here
    Odd odd = Odd::None;      // odd packets among the stream
    uint32_t first = 1234567; // the first packet's timestamp
};

void PrintTo(const Pattern& pattern, std::ostream* out)
{
    *out << pattern.name;
}

struct Packet
{
    double arrival;
    uint32_t timestamp;
    long first; // the far end's number of its first sample
    bool stray;
    std::vector<int16_t> samples;
};

int16_t Sample(const Pattern& p, long n)
{
    const bool in_gap = p.gap && n >= GAP_AT && n < GAP_AT + GAP;
    if (in_gap || (!p.continuous && n % CYCLE >= SYLLABLE))
        return 0;
    return static_cast<int16_t>(SPEECH_LEVEL + n % DISTINCT);
}

// How late the network brings the packet of the far end's frame `k`, beyond its pattern.
double Lateness(const Pattern& p, long k)
{
    const long last = GAP_AT / FRAME - 1; // the last frame before the far end's pause
    if ((p.odd == Odd::TooOld && k == last) || (p.odd == Odd::TwoLateInPause && k == last - 1))
        return RATE * 0.9 - (p.odd == Odd::TooOld ? RATE * 0.4 : 0);
    if (p.odd == Odd::TwoLateInPause && k == last)
        return RATE * 1.4;
    return 0;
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
        packet.first = k * FRAME;
        packet.timestamp = static_cast<uint32_t>(p.first + static_cast<uint32_t>(k * FRAME));
        packet.stray = false;
        bool speech = false;
        for (long n = k * FRAME; n < (k + 1) * FRAME; ++n)
        {
            packet.samples.push_back(Sample(p, n));
            speech |= packet.samples.back() != 0;
        }
        if (!speech && !p.pauses_sent)
            continue;
        // The frame is whole at its end, on the far end's clock.
        double arrival = (k + 1) * FRAME / p.rate + NETWORK + Lateness(p, k);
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
        if (p.odd == Odd::Duplicates)
        {
            packet.arrival += k % 2 ? 480 : 80;
            packets.push_back(packet);
        }
        if (k * FRAME == ODD_AT &&
            (p.odd == Odd::StrayAhead || p.odd == Odd::StrayBehind || p.odd == Odd::StrayHalfTurn))
        {
            const uint32_t jump = p.odd == Odd::StrayAhead    ? RATE * 3 / 2
                                  : p.odd == Odd::StrayBehind ? 0u - 3 * RATE
                                                              : 0x80000000u;
            packet.timestamp += jump;
            packet.stray = true;
            packet.arrival += 1;
            std::fill(packet.samples.begin(), packet.samples.end(), STRAY);
            packets.push_back(packet);
        }
    }
    std::stable_sort(packets.begin(), packets.end(),
                     [](const Packet& a, const Packet& b) { return a.arrival < b.arrival; });
    return packets;
}

// A change of the delay: the changes from one sample heard to the next that come within a
// cross-fade or two of each other are one step.
struct Step
{
    double size = 0;
    long first_sent = 0; // the far end's numbers of the samples heard before and after it
    long last_sent = 0;
};

class PlayoutBuffer : public ::testing::TestWithParam<Pattern>
{
};

TEST_P(PlayoutBuffer, PlaysEverySampleOnceWithinItsDelayAndStepsOnlyInPauses)
{
    const Pattern& p = GetParam();
    const std::vector<Packet> packets = Send(p);
    spPlayoutBuffer playout;
    std::vector<int16_t> heard;
    long most_lead = 0; // the newest sample's lead over the playout position, at its largest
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
        most_lead = std::max(most_lead, playout.Lead());
    }

    // The speech sent, sample by sample, against the speech heard.
    std::vector<long> said; // the far end's sample number of each sample of speech sent
    for (const Packet& packet : packets)
        if (!packet.stray && packet.arrival < heard.size() - RATE) // the last second may be on
            for (size_t i = 0; i < packet.samples.size(); ++i)     // its way still
                if (packet.samples[i])
                    said.push_back(packet.first + static_cast<long>(i));
    std::sort(said.begin(), said.end());
    said.erase(std::unique(said.begin(), said.end()), said.end());
    // Each sample of speech heard is the next one sent, or one after it when some were dropped:
    // in order, none twice. One that is neither was made by a step in the sound (a cross-fade,
    // a piece played again), or is a stray's or a sample played again. Within sound without
    // pauses the search looks a few frames ahead: a cross-fade's sample may look like one
    // further on.
    const size_t reach = p.continuous ? 4 * FRAME : DISTINCT / 2;
    std::vector<long> sent, played_at; // the far end's number and the place played of each
    long made = 0;
    size_t next_said = 0;
    for (size_t m = 0; m < heard.size() && next_said < said.size(); ++m)
    {
        if (!heard[m])
            continue;
        size_t found = next_said;
        while (found < said.size() && found < next_said + reach &&
               Sample(p, said[found]) != heard[m])
            ++found;
        if (found == said.size() || found == next_said + reach)
        {
            ++made;
            continue;
        }
        next_said = found + 1;
        sent.push_back(said[found]);
        played_at.push_back(static_cast<long>(m));
    }
    const long dropped = static_cast<long>(next_said - sent.size());
    double lowest = 1e9, highest = -1e9;
    std::vector<Step> steps;
    long last_change = -1000000;
    for (size_t i = 0; i < sent.size(); ++i)
    {
        const double delay = played_at[i] - sent[i] / p.rate;
        if (sent[i] >= p.settled)
        {
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        if (i == 0)
            continue;
        // Not a change: the far end's drift over a pause between the two.
        const double change = delay - (played_at[i - 1] - sent[i - 1] / p.rate);
        if (std::fabs(change) <= 0.5 + (sent[i] - sent[i - 1]) * std::fabs(1 - 1 / p.rate))
            continue;
        if (played_at[i] - last_change > 2 * spPlayoutBuffer::FADE)
        {
            steps.push_back(Step());
            steps.back().first_sent = sent[i - 1];
        }
        steps.back().size += change;
        steps.back().last_sent = sent[i];
        last_change = played_at[i];
    }
    // A step in the speech: the far end said something all along where it was made.
    int breaks = 0, pause_steps = 0;
    double largest_step = 0;
    for (const Step& step : steps)
    {
        bool speech = true;
        for (long n = step.first_sent; n <= step.last_sent && speech; ++n)
            speech = Sample(p, n) != 0;
        ++(speech ? breaks : pause_steps);
        largest_step = std::max(largest_step, std::fabs(step.size));
    }
    const spPlayoutBuffer::Stats stats = playout.GetStats();
    SCOPED_TRACE(::testing::Message()
                 << "delay " << lowest / 8 << "-" << highest / 8 << " ms, steps up "
                 << stats.steps_up << " down " << stats.steps_down << " (in sound "
                 << stats.in_sound << "), dropped " << dropped << ", made " << made << ", breaks "
                 << breaks << ", steps in pauses " << pause_steps << ", largest step "
                 << largest_step << ", strays " << stats.strays << ", largest lead " << most_lead);
    EXPECT_EQ(0u, stats.restarts);
    EXPECT_LE(most_lead, spPlayoutBuffer::CAPACITY);
    EXPECT_LE(highest, p.most_delay_ms * RATE / 1000);
    EXPECT_GE(lowest, p.least_delay_ms * RATE / 1000);
    if (p.continuous)
    {
        // Left out or made only in the steps counted, each a frame at most.
        EXPECT_LE(dropped, p.dropped + static_cast<long>(stats.shrunk +
                                                         stats.in_sound * spPlayoutBuffer::FADE));
        EXPECT_LE(made, static_cast<long>(stats.in_sound) * (FRAME + spPlayoutBuffer::FADE));
        EXPECT_LE(breaks, p.speech_breaks + static_cast<int>(stats.in_sound));
    }
    else
    {
        EXPECT_LE(dropped, p.dropped);
        EXPECT_EQ(0, made);
        EXPECT_LE(breaks, p.speech_breaks);
        EXPECT_EQ(0u, stats.in_sound);
    }
    if (!p.steps_allowed)
    {
        EXPECT_EQ(0, pause_steps);
        EXPECT_EQ(0u, stats.steps_up + stats.steps_down);
        EXPECT_LE(highest - lowest, 1.0);
    }
    // Each step is a frame at most (and the far end's drift over the pause it was made in).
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
        Pattern{"FarEndClockFastPausesSent", 1.005, true, 0, 0, false, 60, 150, 40, true, 0, 0},
        // Sound without pauses from a far end whose clock runs 1 % or 5 % fast or 1 % slow,
        // for five minutes: the delay is given back, or added, in steps made in the sound
        // itself, and stays within 60 ms of the 60 ms it has on one clock.
        Pattern{"FarEndFastWithoutPauses", 1.01, true, 0, 0, false, 300, 120, 40, true, 0, 0, true,
                10 * RATE},
        Pattern{"FarEndVeryFastWithoutPauses", 1.05, true, 0, 0, false, 300, 120, 40, true, 0, 0,
                true, 10 * RATE},
        Pattern{"FarEndSlowWithoutPauses", 0.99, true, 0, 0, false, 300, 120, 40, true, 0, 0, true,
                10 * RATE},
        // One stray packet: dropped, and the sound goes on as it was.
        Pattern{"StrayPacketAhead", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0, false, SETTLED,
                Odd::StrayAhead},
        Pattern{"StrayPacketBehind", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0, false,
                SETTLED, Odd::StrayBehind},
        Pattern{"StrayPacketHalfTurnAhead", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0, false,
                SETTLED, Odd::StrayHalfTurn},
        // Late packets in a pause of the far end, older than any wait could play: dropped, and
        // the delay after the pause is what it was.
        Pattern{"PacketOlderThanThePlayout", 1.0, false, 0, 0, true, 30, 90, 40, false, 0, FRAME,
                false, SETTLED, Odd::TooOld},
        Pattern{"TwoLatePacketsInOnePause", 1.0, false, 0, 0, true, 30, 90, 40, false, 0, 2 * FRAME,
                false, SETTLED, Odd::TwoLateInPause},
        Pattern{"DuplicatePackets", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0, false, SETTLED,
                Odd::Duplicates},
        // The timestamps wrap at 2^32 five seconds in.
        Pattern{"TimestampWraps", 1.0, true, 0, 0, false, 30, 90, 40, false, 0, 0, false, SETTLED,
                Odd::None, 0u - 5 * RATE}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole call of five minutes with a far end that sends sound without pauses (music on hold),
// its clock on the speaker's or 1 % or 5 % fast or 1 % slow, over a network whose delay varies
// by up to 30 ms (packets come in a new order), to a speaker that asks for 5 to 30 ms at a time.
// The stream never starts afresh and never falls silent; after the first 10 s the delay of the
// playout position stays within 60 ms of the call's on one clock, and from one ask to the next
// it changes by a frame at most; the sound changes from sample to sample no faster than the
// music itself does, but for the cross-fades' share: no click where a piece was left out or
// played again.
struct Call
{
    const char* name;
    double rate;
};

void PrintTo(const Call& call, std::ostream* out)
{
    *out << call.name;
}

struct CallHeard
{
    std::vector<double> delays;  // the playout position's delay at each ask after 10 s
    std::vector<double> changes; // how far it changed since the ask before, less the drift
    int16_t steepest = 0;        // the largest change from one sample heard to the next
    int silent_runs = 0;         // samples of silence in a row, after the first 10 s
    spPlayoutBuffer::Stats stats;
};

enum
{
    CALL_SECONDS = 300
};

// The music, sample by sample, as much as the fastest far end sends.
const std::vector<int16_t>& Music()
{
    static const std::vector<int16_t> music = []
    {
        std::vector<int16_t> samples(CALL_SECONDS * RATE * 21 / 20 + FRAME);
        for (size_t n = 0; n < samples.size(); ++n)
        {
            const double t = static_cast<double>(n) / RATE;
            samples[n] = static_cast<int16_t>(std::lround(
                5000 * std::sin(2 * M_PI * 220 * t + 2 * std::sin(2 * M_PI * 0.5 * t)) +
                3000 * std::sin(2 * M_PI * 330 * t) + 1500 * std::sin(2 * M_PI * 523 * t + 1)));
        }
        return samples;
    }();
    return music;
}

CallHeard MakeCall(double rate)
{
    const int jitter = 240;
    const long frames = static_cast<long>(CALL_SECONDS * RATE * rate) / FRAME;
    const std::vector<int16_t>& music = Music();
    std::vector<Packet> packets;
    uint32_t seed = 11;
    for (long k = 0; k < frames; ++k)
    {
        Packet packet{0, static_cast<uint32_t>(777 + k * FRAME), k * FRAME, false, {}};
        packet.samples.assign(music.begin() + k * FRAME, music.begin() + (k + 1) * FRAME);
        seed = seed * 1664525u + 1013904223u;
        packet.arrival = (k + 1) * FRAME / rate + NETWORK + (seed >> 8) % jitter;
        packets.push_back(packet);
    }
    std::stable_sort(packets.begin(), packets.end(),
                     [](const Packet& a, const Packet& b) { return a.arrival < b.arrival; });
    CallHeard heard;
    spPlayoutBuffer playout;
    const size_t asks[] = {160, 240, 40, 240, 80, 160, 120};
    long now = 0, newest = 0, ask = 0;
    double before = 0;
    int16_t last = 0;
    size_t next = 0;
    std::vector<int16_t> out;
    while (now < CALL_SECONDS * RATE)
    {
        for (; next < packets.size() && packets[next].arrival <= now; ++next)
        {
            const Packet& packet = packets[next];
            playout.Put(0xca11, packet.timestamp, packet.samples.data(), packet.samples.size());
            newest = std::max(newest, packet.first + FRAME);
        }
        out.resize(asks[ask++ % (sizeof asks / sizeof asks[0])]);
        playout.Read(out.data(), out.size());
        for (const int16_t sample : out)
        {
            if (now > 10 * RATE)
            {
                heard.steepest = std::max<int16_t>(heard.steepest, std::abs(sample - last));
                heard.silent_runs += sample == 0 && last == 0;
            }
            last = sample;
        }
        now += static_cast<long>(out.size());
        // Where the far end's sound is played now, on the far end's clock, and when it was sent.
        const double delay = now - (newest - playout.Lead()) / rate;
        if (now > 10 * RATE)
        {
            heard.delays.push_back(delay);
            heard.changes.push_back(std::fabs(delay - before));
        }
        before = delay;
    }
    heard.stats = playout.GetStats();
    return heard;
}

class PlayoutBufferCall : public ::testing::TestWithParam<Call>
{
};

TEST_P(PlayoutBufferCall, KeepsItsDelayAndItsSoundWithoutPausesForFiveMinutes)
{
    static const CallHeard one_clock = MakeCall(1.0);
    const CallHeard heard = MakeCall(GetParam().rate);
    std::vector<double> ordered = one_clock.delays;
    std::sort(ordered.begin(), ordered.end());
    const double target = ordered[ordered.size() / 2];
    const auto [lowest, highest] = std::minmax_element(heard.delays.begin(), heard.delays.end());
    int16_t steepest_sent = 0;
    for (size_t n = 1; n < 10 * RATE; ++n)
        steepest_sent = std::max<int16_t>(steepest_sent, std::abs(Music()[n] - Music()[n - 1]));
    SCOPED_TRACE(::testing::Message()
                 << "delay " << *lowest / 8 << "-" << *highest / 8 << " ms against " << target / 8
                 << ", largest change "
                 << *std::max_element(heard.changes.begin(), heard.changes.end())
                 << ", steps in the sound " << heard.stats.in_sound << ", steepest "
                 << heard.steepest << " against " << steepest_sent);
    EXPECT_EQ(0u, heard.stats.restarts);
    EXPECT_EQ(0, heard.silent_runs);
    EXPECT_GE(*lowest, target - 60 * RATE / 1000);
    EXPECT_LE(*highest, target + 60 * RATE / 1000);
    // A step of a frame, and the drift over the longest ask.
    EXPECT_LE(*std::max_element(heard.changes.begin(), heard.changes.end()),
              FRAME + 240 * std::fabs(1 - 1 / GetParam().rate) + 1);
    EXPECT_LE(heard.steepest, steepest_sent * 5 / 4);
}

INSTANTIATE_TEST_SUITE_P(FarEndClocks, PlayoutBufferCall,
                         ::testing::Values(Call{"OneClock", 1.0}, Call{"OnePercentFast", 1.01},
                                           Call{"FivePercentFast", 1.05},
                                           Call{"OnePercentSlow", 0.99}),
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

// A packet nearly as far ahead as the ring holds, and a late one waited for in a gap: the wait
// does not take the newest sample beyond what the ring holds (its slot would be an older one's).
TEST(PlayoutBufferStreams, AWaitKeepsTheNewestSampleWithinTheRing)
{
    spPlayoutBuffer playout;
    std::vector<int16_t> frame(FRAME, 1000), out(ASK);
    playout.Put(1, 0, frame.data(), frame.size());
    for (int k = 0; k < 8; ++k) // the frame played, then a gap
        playout.Read(out.data(), out.size());
    const uint32_t gap = FRAME; // where the far end's sound went on
    const long ahead = spPlayoutBuffer::CAPACITY - 3 * FRAME - ASK;
    playout.Put(1, static_cast<uint32_t>(8 * ASK - spPlayoutBuffer::START_LEAD + ahead),
                frame.data(), frame.size());
    ASSERT_EQ(0u, playout.GetStats().strays);
    playout.Put(1, gap, frame.data(), frame.size());
    EXPECT_LE(playout.Lead(), spPlayoutBuffer::CAPACITY);
}

// A new source starts afresh at once, at the reserve of a new stream; a jump of the far end's
// clock, ahead or back, only once the packets after it confirm it, in a row and over time.
TEST(PlayoutBufferStreams, ANewSourceStartsAfreshAJumpInTimeOnceThePacketsAfterItConfirmIt)
{
    spPlayoutBuffer playout;
    std::vector<int16_t> frame(FRAME, 1000), out(FRAME);
    playout.Put(1, 5000, frame.data(), frame.size());
    EXPECT_EQ(spPlayoutBuffer::START_LEAD + FRAME, playout.Lead());
    playout.Read(out.data(), out.size());
    uint32_t timestamp = 90000;
    playout.Put(2, timestamp, frame.data(), frame.size()); // another source
    EXPECT_EQ(spPlayoutBuffer::START_LEAD + FRAME, playout.Lead());
    EXPECT_EQ(1u, playout.GetStats().restarts);
    playout.Read(out.data(), out.size());
    for (const uint32_t jump : {10u * RATE, 0u - 10 * RATE})
    {
        const unsigned restarts = playout.GetStats().restarts;
        timestamp += jump;
        for (int k = 0; k < spPlayoutBuffer::PROBATION; ++k, timestamp += FRAME)
        {
            EXPECT_EQ(restarts, playout.GetStats().restarts) << jump << " " << k;
            playout.Put(2, timestamp, frame.data(), frame.size());
            playout.Read(out.data(), out.size());
        }
        EXPECT_EQ(restarts + 1, playout.GetStats().restarts) << jump;
    }
    // The same run at once, as the old part of a stall's backlog comes, is dropped.
    const spPlayoutBuffer::Stats before = playout.GetStats();
    for (int k = 0; k < 3 * spPlayoutBuffer::PROBATION; ++k)
        playout.Put(2, timestamp - RATE + static_cast<uint32_t>(k * FRAME), frame.data(),
                    frame.size());
    EXPECT_EQ(before.restarts, playout.GetStats().restarts);
    EXPECT_EQ(before.strays + 3 * spPlayoutBuffer::PROBATION, playout.GetStats().strays);
    // Cleared, it plays silence until the next packet.
    playout.Clear();
    EXPECT_EQ(0u, playout.Read(out.data(), out.size()));
    EXPECT_EQ(0, *std::max_element(out.begin(), out.end()));
}
} // namespace
