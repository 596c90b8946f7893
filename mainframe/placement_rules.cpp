// Placement rules.
#include "mainframe/placement_rules.h"

#include <algorithm>

namespace
{
// Intersect gives an empty rectangle for disjoint ones, which counts as no overlap; the product is
// taken in long long so that two large int sides cannot overflow.
long long OverlapArea(const wxRect& a, const wxRect& b)
{
    wxRect common = a.Intersect(b);
    return common.IsEmpty() ? 0 : static_cast<long long>(common.width) * common.height;
}

int Fit(int start, int length, int area_start, int area_length)
{
    // The highest start that still keeps the whole length inside the area. When length exceeds the
    // area this falls below area_start and the max picks area_start. For example, an area of 0 and
    // 1920 with length 400 and start 1800 gives highest 1520 and the result 1520.
    int highest = area_start + area_length - length;
    return std::max(area_start, std::min(start, highest));
}
} // namespace

wxRect spClampToDisplays(const wxRect& rect, const std::vector<wxRect>& displays)
{
    if (displays.empty())
        return rect;
    const wxRect* best = &displays.front();
    // Starting below any real area means the first display is taken even when nothing overlaps.
    // The strict > keeps the earlier display on ties.
    long long best_area = -1;
    for (const wxRect& display : displays)
    {
        if (display.Contains(rect))
            return rect;
        long long area = OverlapArea(rect, display);
        if (area > best_area)
        {
            best_area = area;
            best = &display;
        }
    }
    wxRect result = rect;
    result.x = Fit(rect.x, rect.width, best->x, best->width);
    result.y = Fit(rect.y, rect.height, best->y, best->height);
    return result;
}
