// Device search by name and the volume arithmetic of mixer controls.
#include "mixer/audio_rules.h"

#include <gtest/gtest.h>

TEST(AudioRules, FindsTheHighestDeviceOfExactlyThatName)
{
    const std::vector<wxString> names = {"Speaker", "Headset", "Speaker", ""};
    struct
    {
        const char* name;
        int expected;
    } cases[] = {{"Speaker", 2}, {"Headset", 1}, {"speaker", -1}, {"Speaker ", -1},
                 {"Speak", -1},  {"", -1},       {"Missing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(spFindDeviceByName(names, c.name), c.expected) << c.name;
    EXPECT_EQ(spFindDeviceByName({}, "Speaker"), -1);
}

TEST(AudioRules, VolumeReadsTheLouderOfTwoChannels)
{
    struct
    {
        std::vector<uint32_t> values;
        uint32_t minimum, maximum;
        int expected;
    } cases[] = {
        {{0, 65535}, 0, 65535, 100},
        {{65535, 0}, 0, 65535, 100},
        {{32767, 100}, 0, 65535, 50},
        {{1, 2, 65535}, 0, 65535, 0}, // three channels: the first
        {{5}, 0, 10, 50},
        {{1}, 0, 200, 1}, // 0.5 rounds up
        {{149}, 100, 200, 49},
        {{50}, 100, 200, 0}, // below the range
        {{7}, 5, 5, 0},
        {{7}, 9, 5, 0}, // empty range: no division
        {{}, 0, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spVolumePercent(c.values, c.minimum, c.maximum), c.expected)
            << c.values.size() << " " << c.minimum << ".." << c.maximum;
}

TEST(AudioRules, VolumeWriteKeepsTheBalance)
{
    using V = std::vector<uint32_t>;
    struct
    {
        V current;
        uint32_t minimum, maximum;
        unsigned percent;
        V expected;
    } cases[] = {
        // The left channel at half the right: the right takes the level, the left half of it.
        {{10000, 20000}, 0, 65535, 50, {16384, 32768}},
        {{20000, 10000}, 0, 65535, 50, {32768, 16384}},
        {{30000, 30000}, 0, 65535, 100, {65535, 65535}},
        {{0, 0}, 0, 65535, 40, {26214, 26214}},  // silent: no balance to keep
        {{0, 100}, 0, 65535, 10, {0, 6554}},     // all on one side stays there
        {{1, 2}, 0, 65535, 150, {32768, 65535}}, // above 100 counts as 100
        {{5, 9, 9}, 0, 100, 30, {30, 9, 9}},     // other layouts: the first value
        {{5}, 20, 20, 70, {20}},                 // empty range: the minimum
        {{}, 0, 100, 50, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spVolumeValues(c.current, c.minimum, c.maximum, c.percent), c.expected)
            << c.percent;
}
