// Limits of the layout handlers.
#include "controls/layout_limits.h"

#include <algorithm>
#include <climits>

namespace
{
// Beyond this a scaled picture would take gigabytes.
const int LARGEST_PICTURE_SIDE = 8192;
// More would not show as separate marks on any screen and would take long to add.
const long MOST_TICKS = 1000;
} // namespace

bool spIsUsablePictureSize(const wxSize& size)
{
    return size.x > 0 && size.y > 0 && size.x <= LARGEST_PICTURE_SIDE &&
           size.y <= LARGEST_PICTURE_SIDE;
}

bool spIsUsableSliderEnd(long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

bool spIsUsableTickFrequency(long frequency, long min, long max)
{
    return frequency > 0 && frequency <= INT_MAX && (max - min) / frequency <= MOST_TICKS;
}

bool spIsUsableControlPixels(long value)
{
    return value >= -LARGEST_PICTURE_SIDE && value <= LARGEST_PICTURE_SIDE;
}

int spClampControlPixels(long value)
{
    return static_cast<int>(std::clamp<long>(value, -LARGEST_PICTURE_SIDE, LARGEST_PICTURE_SIDE));
}
