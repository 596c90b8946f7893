// Layout and hit test of the image list's cells.
#include "controls/image_list_rules.h"

namespace
{
// The picture's offset from its cell's top, and what the cell keeps below the picture
// before the gap: two pixels above and one below the selection frame.
const int PICTURE_TOP = 2;
const int PICTURE_BOTTOM = 3;
} // namespace

std::vector<spImageCellPlace> spImageListLayout(const std::vector<int>& caption_heights,
                                                int picture_height, int text_gap, int cell_gap)
{
    std::vector<spImageCellPlace> places;
    int y = 0;
    for (int caption : caption_heights)
    {
        spImageCellPlace place{y, y + PICTURE_TOP, 0};
        y += text_gap + picture_height + PICTURE_BOTTOM;
        place.caption_y = y;
        y += caption + cell_gap;
        places.push_back(place);
    }
    return places;
}

int spImageListHitTest(const std::vector<int>& starts, int y)
{
    if (starts.empty())
        return -1;
    int cell = static_cast<int>(starts.size()) - 1;
    while (cell > 0 && y < starts[cell])
        --cell;
    return cell;
}

int spCentredStart(int outer, int inner)
{
    return outer > inner ? (outer - inner) / 2 : 0;
}
