// Bars of the audio scale and blocks of the audio meter.
#include "controls/level_bars.h"

#include "controls/slider_geometry.h"

// Bars share the width after the gaps, and whatever the division leaves over stays empty at the
// right. For example, width 50, 5 steps and gap 2 give (50 - 8) / 5 = 8-pixel bars at x 0, 10, 20,
// 30 and 40.
std::vector<spLevelRect> spScaleBars(int width, int height, int steps, int bar_gap, int value,
                                     int range)
{
    std::vector<spLevelRect> bars;
    if (range <= 0 || steps <= 0)
        return bars;
    const int bar_width = (width - (steps - 1) * bar_gap) / steps;
    if (bar_width < 1)
        return bars;
    const int rise = height / steps;
    // For example, value 30 of range 100 on 5 steps rounds 1.5 up to 2, so bars 1 and 2 are lit.
    const long long lit = spRoundDiv(static_cast<long long>(value) * steps, range);
    for (int i = 1; i <= steps; ++i)
        bars.push_back(
            {(i - 1) * (bar_width + bar_gap), height - i * rise, bar_width, i * rise, i <= lit});
    return bars;
}

int spScalePercent(int value, int range)
{
    // Half the range shows as 100.
    return range > 0 ? static_cast<int>(spRoundDiv(static_cast<long long>(value) * 200, range)) : 0;
}

int spScaleValueAt(int x, int width, int range)
{
    // The x + 1 lets the last pixel pick the whole range: x 99 of width 100 with range 50 gives
    // 50, and x -1 gives 0.
    if (width <= 0 || x < -1)
        return -1;
    return static_cast<int>(spRoundDiv(static_cast<long long>(x + 1) * range, width));
}

namespace
{
// Splits one block (along the fill from `start`, `length` long) into strips, or keeps it whole.
void AddBlock(const spMeterLayout& layout, int block, int start, int length,
              std::vector<spLevelRect>& rects)
{
    const int across = layout.vertical ? layout.width : layout.height;
    auto add = [&](int from, int size)
    {
        // Vertical blocks grow upward: `from` is the lowest row of the piece.
        if (layout.vertical)
            rects.push_back({0, from - size + 1, across, size, block});
        else
            rects.push_back({from, 0, size, across, block});
    };
    if (layout.line_gap == 0)
    {
        add(start, length);
        return;
    }
    const int pitch = layout.line_width + layout.line_gap;
    // Only whole strips are added, one pitch apart. For example, length 9, strip 2 and gap 1 give
    // offsets 0, 3 and 6; a vertical block steps upward from start.
    for (int offset = 0; offset + layout.line_width <= length; offset += pitch)
        add(layout.vertical ? start - offset : start + offset, layout.line_width);
}
} // namespace

std::vector<spLevelRect> spMeterBlocks(const spMeterLayout& layout, int value, int range)
{
    std::vector<spLevelRect> rects;
    if (range <= 0 || value <= 0 || layout.line_width <= 0)
        return rects;
    const int length = layout.vertical ? layout.height : layout.width;
    // Whatever ten blocks leave of the length stays dark: a length of 105 gives 10-pixel blocks
    // and 5 unused pixels.
    const int block = length / SP_METER_BLOCKS;
    // The lit part is measured in pixels of the ten blocks: value 35 of 100 with 10-pixel blocks
    // lights 35 pixels.
    const long long lit =
        spRoundDiv(static_cast<long long>(value) * block * SP_METER_BLOCKS, range);
    // A gap as wide as the block or wider is dropped, and the block is then drawn whole.
    const int drawn = layout.bar_gap < block ? block - layout.bar_gap : block;
    for (int j = 0; j < SP_METER_BLOCKS; ++j)
    {
        const long long rest = lit - static_cast<long long>(j) * block;
        if (rest <= 0)
            break;
        int size = drawn;
        // A partly lit block is cut to the lit pixels only when its dark part is wider than the
        // gap. With block 10 and gap 1, rest 5 draws 5 pixels, while rest 9 draws the usual 9.
        if (rest < block && block - rest > layout.bar_gap)
            size = static_cast<int>(rest);
        // A vertical block starts at its bottom row, j blocks up from the bottom edge.
        const int start = layout.vertical ? layout.height - 1 - j * block : j * block;
        AddBlock(layout, j, start, size, rects);
    }
    return rects;
}
