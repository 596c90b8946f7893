// The bars of the audio scale and the blocks of the audio meter, as rectangles to fill.
#pragma once

#include <vector>

struct spLevelRect
{
    int x, y, width, height;
    int index; // scale: 1 when the bar is lit, else 0; meter: the block, 0 to 9
    bool operator==(const spLevelRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height &&
               index == other.index;
    }
};

// The scale's bars, left to right, standing on the bottom edge of a width x height client area
// and growing by one step per bar. None when the range is empty or a bar would be narrower than
// a pixel.
std::vector<spLevelRect> spScaleBars(int width, int height, int steps, int bar_gap, int value,
                                     int range);

// The percentage the scale shows while hovered: value of range on a scale of 200.
int spScalePercent(int value, int range);

// The value a click at x picks on a scale `width` pixels wide; -1 when the scale has no width.
int spScaleValueAt(int x, int width, int range);

// Number of blocks of the meter.
constexpr int SP_METER_BLOCKS = 10;

// How a meter lies and fills.
struct spMeterLayout
{
    int width = 0, height = 0;
    bool vertical = false; // fills upward from the bottom edge, else rightward from the left
    int bar_gap = 1;       // pixels left empty at the end of each block
    int line_gap = 0;      // pixels between strips inside a block; 0 for solid blocks
    int line_width = 1;    // thickness of a strip
};

// The meter's lit rectangles for value of range, each carrying its block number (its colour).
// Only the part of the length that holds ten whole blocks ever lights up.
std::vector<spLevelRect> spMeterBlocks(const spMeterLayout& layout, int value, int range);
