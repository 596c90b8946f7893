// The sample queue of a call's sound: its jitter reserve, and a reserve left standing given up
// so that a stall early in a call does not delay the rest of it.
#include "voiceengine/sample_fifo.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
enum
{
    FRAME = 160,
    WINDOW = 8000
};

// Writes `frames` frames whose samples count on from `next`.
void WriteFrames(spSampleFifo& fifo, int frames, int16_t& next)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * FRAME);
    for (int16_t& sample : samples)
        sample = next++;
    fifo.Write(samples.data(), samples.size());
}

TEST(SampleFifo, GivesSilenceUntilTheReserveGathersAgainAfterRunningDry)
{
    spSampleFifo fifo(3 * FRAME, 25 * FRAME);
    int16_t next = 1;
    int16_t out[FRAME];
    WriteFrames(fifo, 2, next);
    EXPECT_EQ(0u, fifo.Read(out, FRAME));
    EXPECT_EQ(0, out[0]);
    WriteFrames(fifo, 1, next);
    EXPECT_EQ(size_t(FRAME), fifo.Read(out, FRAME));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(size_t(FRAME), fifo.Read(out, FRAME));
    EXPECT_EQ(size_t(FRAME), fifo.Read(out, FRAME));
    EXPECT_EQ(0u, fifo.Read(out, FRAME)); // dry
    WriteFrames(fifo, 2, next);
    EXPECT_EQ(0u, fifo.Read(out, FRAME)); // gathering again
    // Past the capacity the oldest go.
    WriteFrames(fifo, 30, next);
    EXPECT_EQ(size_t(25 * FRAME), fifo.Size());
}

struct TrimCase
{
    const char* name;
    size_t trim_window;
    int stall_frames; // written at once before the steady flow
    int burst;        // frames per write in the steady flow (read one a time)
    int jumps;        // times what is read skips ahead
    size_t left;      // frames queued at the end
};

class SampleFifoTrim : public ::testing::TestWithParam<TrimCase>
{
};

TEST_P(SampleFifoTrim, DropsAStandingReserveButKeepsWhatJitterNeeds)
{
    const TrimCase& c = GetParam();
    spSampleFifo fifo(3 * FRAME, 40 * FRAME, FRAME, c.trim_window);
    int16_t next = 1;
    int16_t out[FRAME];
    WriteFrames(fifo, 3 + c.stall_frames, next);
    int16_t expected = 1;
    int jumps = 0;
    for (int round = 0; round < 3 * WINDOW / FRAME / c.burst; ++round)
    {
        WriteFrames(fifo, c.burst, next);
        for (int i = 0; i < c.burst; ++i)
        {
            ASSERT_EQ(size_t(FRAME), fifo.Read(out, FRAME)) << round;
            ASSERT_EQ(out[0] + FRAME - 1, out[FRAME - 1]);
            jumps += out[0] != expected;
            expected = static_cast<int16_t>(out[FRAME - 1] + 1);
        }
    }
    EXPECT_EQ(c.jumps, jumps);
    EXPECT_EQ(c.left * FRAME, fifo.Size());
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleFifoTrim,
                         ::testing::Values(TrimCase{"StallGivenUp", WINDOW, 20, 1, 1, 3},
                                           TrimCase{"StallKeptWithoutTrimming", 0, 20, 1, 0, 23},
                                           TrimCase{"BurstsKept", WINDOW, 0, 5, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
