// The rules of the sound devices and mixer lines that need neither windows nor a sound server:
// finding a device by name and the volume arithmetic of a control.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

// The number of the device named exactly `name` (case and length alike); with several such
// devices the highest number. -1 when the name is empty or no device has it.
int spFindDeviceByName(const std::vector<wxString>& names, const wxString& name);

// A control's volume in percent (0..100, rounded half up) from its values, one per channel: with
// two channels the louder counts, otherwise the first. A control whose range is empty (maximum
// not above minimum) or that has no values reads 0.
int spVolumePercent(const std::vector<uint32_t>& values, uint32_t minimum, uint32_t maximum);

// The values that set a control to `percent` (above 100 counts as 100). With two channels the
// louder channel takes the new level and the other keeps its proportion to it; otherwise the
// first value takes the level and the rest stay. No values give no values.
std::vector<uint32_t> spVolumeValues(const std::vector<uint32_t>& current, uint32_t minimum,
                                     uint32_t maximum, unsigned percent);
