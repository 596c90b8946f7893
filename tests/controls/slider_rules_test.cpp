// The drawn controls' geometry: the slider's thumb and presses, the scale's bars, the meter's
// blocks.
#include "controls/level_bars.h"
#include "controls/slider_geometry.h"

#include <gtest/gtest.h>

void PrintTo(const spLevelRect& r, std::ostream* os)
{
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ", " << r.index
        << "}";
}

namespace
{
// 110 pixels long, offsets 5 and 5, range 100: 99 usable pixels.
spSliderTrack Track(bool inverse = false)
{
    spSliderTrack track;
    track.length = 110;
    track.across = 20;
    track.offset_low = 5;
    track.offset_high = 5;
    track.range = 100;
    track.inverse = inverse;
    return track;
}
} // namespace

TEST(SliderGeometry, ThumbCentreByValueAndValueByPress)
{
    struct
    {
        bool inverse;
        int value, centre;
    } thumbs[] = {
        {false, 0, 5},  {false, 50, 55}, {false, 100, 104}, {false, 1, 6}, // 0.99 rounds up
        {true, 0, 104}, {true, 50, 54},  {true, 100, 5},
    };
    for (const auto& t : thumbs)
    {
        SCOPED_TRACE(testing::Message() << "inverse " << t.inverse << " value " << t.value);
        EXPECT_EQ(spThumbCentre(Track(t.inverse), t.value), t.centre);
    }

    struct
    {
        bool inverse;
        int along, value;
    } presses[] = {
        {false, 2, 0},     {false, -40, 0}, {false, 104, 100},
        {false, 500, 100}, {false, 55, 51}, // 50.5 rounds up
        {false, 54, 49},   {true, 104, 0},  {true, 108, 0},
        {true, 5, 100},    {true, 0, 100},
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE(testing::Message() << "inverse " << p.inverse << " press " << p.along);
        EXPECT_EQ(spValueAtPress(Track(p.inverse), p.along), p.value);
    }
}

TEST(SliderGeometry, TracksWithoutRoomOrRangeNeitherDivideNorLeaveTheRange)
{
    spSliderTrack no_room = Track();
    no_room.offset_low = no_room.offset_high = 55; // usable length -1
    spSliderTrack one_pixel = Track();
    one_pixel.offset_low = 54;
    one_pixel.offset_high = 55; // usable length 0
    spSliderTrack no_range = Track();
    no_range.range = 0;
    spSliderTrack empty;
    for (const spSliderTrack& track : {no_room, one_pixel, no_range, empty})
    {
        EXPECT_LE(spUsableLength(track) * track.range, 0);
        EXPECT_EQ(spValueAtPress(track, 30), -1) << "no press picks a value";
        EXPECT_EQ(spThumbCentre(track, 50), track.offset_low) << "the thumb rests at 0";
    }
    // Values out of the range place the thumb at the track's ends.
    EXPECT_EQ(spThumbCentre(Track(), 150), 104);
    EXPECT_EQ(spThumbCentre(Track(), -3), 5);
}

TEST(SliderGeometry, ClickZoneAndThumbLieAroundTheTrackLine)
{
    const spSliderTrack track = Track(); // 20 across: the middle is 10
    struct
    {
        int track_pos, zone, across;
        bool grabs;
    } cases[] = {
        {-1, 5, 10, true}, {-1, 5, 15, true},  {-1, 5, 5, true},   {-1, 5, 16, false},
        {-1, 5, 4, false}, {20, 8, 12, true},  {20, 8, 11, false}, {20, 8, 28, true},
        {-1, 0, 10, true}, {-1, 0, 11, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spInClickZone(track, c.track_pos, c.zone, c.across), c.grabs)
            << "track_pos " << c.track_pos << " zone " << c.zone << " across " << c.across;

    EXPECT_EQ(spThumbAcrossOrigin(track, -1, 7), 6) << "(20 - 7) / 2";
    EXPECT_EQ(spThumbAcrossOrigin(track, 12, 7), 9) << "12 - 7 / 2";
}

TEST(AudioScale, BarsRiseAndLightUpToTheValue)
{
    // 100 x 20, 10 steps, gap 1: bars 9 wide at 0, 10 .. 90; 2, 4 .. 20 high; value 5 of 10.
    const std::vector<spLevelRect> bars = spScaleBars(100, 20, 10, 1, 5, 10);
    ASSERT_EQ(bars.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        const int height = 2 * (i + 1);
        EXPECT_EQ(bars[i], (spLevelRect{10 * i, 20 - height, 9, height, i < 5})) << "bar " << i;
    }

    struct
    {
        int width, steps, gap, value, range;
        size_t bars, lit;
    } cases[] = {
        {100, 10, 1, 10, 10, 10, 10}, {100, 10, 1, 0, 10, 10, 0},
        {100, 4, 2, 1, 3, 4, 1},   // 4 / 3 = 1.33 bars lit
        {100, 4, 2, 2, 3, 4, 3},   // 2.67
        {100, 10, 1, 3, 0, 0, 0},  // no range
        {18, 10, 1, 3, 10, 0, 0},  // bars narrower than a pixel
        {19, 10, 1, 3, 10, 10, 3}, // one pixel each
    };
    for (const auto& c : cases)
    {
        const std::vector<spLevelRect> got =
            spScaleBars(c.width, 20, c.steps, c.gap, c.value, c.range);
        size_t lit = 0;
        for (const spLevelRect& bar : got)
            lit += bar.index;
        EXPECT_EQ(got.size(), c.bars) << "width " << c.width << " value " << c.value;
        EXPECT_EQ(lit, c.lit) << "width " << c.width << " value " << c.value;
    }
}

TEST(AudioScale, PercentageAndClickValue)
{
    EXPECT_EQ(spScalePercent(5, 10), 100) << "half the range shows 100";
    EXPECT_EQ(spScalePercent(10, 10), 200);
    EXPECT_EQ(spScalePercent(1, 3), 67);
    EXPECT_EQ(spScalePercent(1, 0), 0);

    struct
    {
        int x, width, range, value;
    } clicks[] = {
        {44, 100, 10, 5}, // round(4.5)
        {0, 100, 10, 0},  {99, 100, 10, 10}, {3, 100, 10, 0},
        {4, 100, 10, 1},  {10, 0, 10, -1}, // no width: no value
    };
    for (const auto& c : clicks)
        EXPECT_EQ(spScaleValueAt(c.x, c.width, c.range), c.value) << "x " << c.x;
}

TEST(AudioMeter, BlocksFillInTheirColoursUpToTheValue)
{
    spMeterLayout horizontal;
    horizontal.width = 100;
    horizontal.height = 8;
    // Value 3 of 10: three blocks of 10, each 9 long.
    EXPECT_EQ(spMeterBlocks(horizontal, 3, 10),
              (std::vector<spLevelRect>{{0, 0, 9, 8, 0}, {10, 0, 9, 8, 1}, {20, 0, 9, 8, 2}}));
    // 25 of 100: the third block has 5 lit pixels and an unlit rest of 5, more than the gap.
    EXPECT_EQ(spMeterBlocks(horizontal, 25, 100),
              (std::vector<spLevelRect>{{0, 0, 9, 8, 0}, {10, 0, 9, 8, 1}, {20, 0, 5, 8, 2}}));
    // 29 of 100: a rest of 1 is within the gap, so the block is drawn as a whole one.
    EXPECT_EQ(spMeterBlocks(horizontal, 29, 100).back(), (spLevelRect{20, 0, 9, 8, 2}));
    EXPECT_EQ(spMeterBlocks(horizontal, 100, 100).size(), 10u);
    EXPECT_EQ(spMeterBlocks(horizontal, 100, 100).back(), (spLevelRect{90, 0, 9, 8, 9}));
    EXPECT_TRUE(spMeterBlocks(horizontal, 0, 10).empty());
    EXPECT_TRUE(spMeterBlocks(horizontal, 5, 0).empty());

    // Only ten whole blocks light up: 105 pixels hold ten of 10.
    spMeterLayout longer = horizontal;
    longer.width = 105;
    EXPECT_EQ(spMeterBlocks(longer, 10, 10).back(), (spLevelRect{90, 0, 9, 8, 9}));
    // Shorter than ten pixels: no whole block at all.
    spMeterLayout tiny = horizontal;
    tiny.width = 9;
    EXPECT_TRUE(spMeterBlocks(tiny, 10, 10).empty());
    // A gap as large as a block leaves blocks whole.
    spMeterLayout wide_gap = horizontal;
    wide_gap.bar_gap = 10;
    EXPECT_EQ(spMeterBlocks(wide_gap, 1, 10), (std::vector<spLevelRect>{{0, 0, 10, 8, 0}}));
}

TEST(AudioMeter, VerticalMetersGrowUpAndStripsSplitBlocks)
{
    spMeterLayout vertical;
    vertical.width = 6;
    vertical.height = 50; // blocks of 5
    vertical.vertical = true;
    EXPECT_EQ(spMeterBlocks(vertical, 2, 10),
              (std::vector<spLevelRect>{{0, 46, 6, 4, 0}, {0, 41, 6, 4, 1}}))
        << "block 0 from row 49 up, its gap on top";

    // Line gap 1, line 1: one-pixel strips with one-pixel spaces.
    spMeterLayout strips;
    strips.width = 100;
    strips.height = 8;
    strips.line_gap = 1;
    EXPECT_EQ(
        spMeterBlocks(strips, 1, 10),
        (std::vector<spLevelRect>{
            {0, 0, 1, 8, 0}, {2, 0, 1, 8, 0}, {4, 0, 1, 8, 0}, {6, 0, 1, 8, 0}, {8, 0, 1, 8, 0}}));
    // Strips 2 thick every 3 pixels: only whole strips within the 9 drawn pixels.
    strips.line_width = 2;
    EXPECT_EQ(spMeterBlocks(strips, 1, 10),
              (std::vector<spLevelRect>{{0, 0, 2, 8, 0}, {3, 0, 2, 8, 0}, {6, 0, 2, 8, 0}}));
    // Upward in a vertical block: from its lowest row.
    vertical.line_gap = 1;
    vertical.line_width = 2;
    EXPECT_EQ(spMeterBlocks(vertical, 1, 10), (std::vector<spLevelRect>{{0, 48, 6, 2, 0}}));
}
