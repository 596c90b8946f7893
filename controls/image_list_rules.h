// Layout and hit test of the image list's cells: a picture over a centred caption, top to bottom.
#pragma once

#include <vector>

struct spImageCellPlace
{
    int start;     // top of the cell
    int picture_y; // top of its picture
    int caption_y; // top of its caption's first line
};

// The places of cells whose captions are caption_heights[i] high (the sum of their non-empty
// lines), every picture picture_height high, text_gap pixels between picture and caption and
// cell_gap after each caption. The picture sits 2 pixels below the cell's top.
std::vector<spImageCellPlace> spImageListLayout(const std::vector<int>& caption_heights,
                                                int picture_height, int text_gap, int cell_gap);

// The cell under y, given the cells' tops: the last cell whose top is not below y, the first
// cell for a point above the second, the last for a point below it; -1 without cells.
int spImageListHitTest(const std::vector<int>& starts, int y);

// Where something inner wide starts to sit centred in outer: half the difference (rounded
// toward zero), 0 when it is not narrower.
int spCentredStart(int outer, int inner);
