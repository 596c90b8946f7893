// Device search by name and the volume arithmetic of mixer controls.
#include "mixer/audio_rules.h"

#include <algorithm>
#include <cmath>

int spFindDeviceByName(const std::vector<wxString>& names, const wxString& name)
{
    if (name.empty())
        return -1;
    // Counting down returns the highest matching number; the test happens before the decrement, so
    // an empty list makes no pass.
    for (size_t i = names.size(); i-- > 0;)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

int spVolumePercent(const std::vector<uint32_t>& values, uint32_t minimum, uint32_t maximum)
{
    if (values.empty() || maximum <= minimum)
        return 0;
    // Example: minimum 0, maximum 1000, values {300, 505}: the louder 505 gives (50500 + 500) /
    // 1000 = 51.
    uint32_t value = values.size() == 2 ? std::max(values[0], values[1]) : values[0];
    value = std::min(std::max(value, minimum), maximum);
    const uint64_t range = maximum - minimum;
    // The 64-bit product cannot overflow for any 32-bit range.
    return static_cast<int>((uint64_t(value - minimum) * 100 + range / 2) / range);
}

std::vector<uint32_t> spVolumeValues(const std::vector<uint32_t>& current, uint32_t minimum,
                                     uint32_t maximum, unsigned percent)
{
    std::vector<uint32_t> values = current;
    if (values.empty())
        return values;
    percent = std::min(percent, 100u);
    const uint64_t range = maximum > minimum ? maximum - minimum : 0;
    // An empty range puts every percentage at the minimum.
    const uint32_t level = minimum + static_cast<uint32_t>((range * percent + 50) / 100);
    if (values.size() != 2)
    {
        values[0] = level;
        return values;
    }
    const double left = values[0], right = values[1];
    const double louder = std::max(left, right);
    // Example: minimum 0, maximum 1000, values {300, 600}, 50 percent: level 500, ratio 0.5, so
    // right becomes 500 and left (1 - 0.5) * 500 = 250, keeping the half. Equal channels both take
    // the level.
    const double ratio = louder > 0 ? (right - left) / louder : 0;
    if (left < right)
    {
        values[1] = level;
        values[0] = static_cast<uint32_t>(std::lround((1 - ratio) * level));
    }
    else
    {
        values[0] = level;
        values[1] = static_cast<uint32_t>(std::lround((1 + ratio) * level));
    }
    return values;
}
