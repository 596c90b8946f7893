// Clock seam.
#include "app/clock.h"

#include <wx/time.h>

namespace
{
std::function<int64_t()>& Clock()
{
    // As a function-local static it is built on first use, so it exists whenever a caller reaches
    // it; it stays empty until spSetClock fills it.
    static std::function<int64_t()> clock;
    return clock;
}
} // namespace

int64_t spNowMillis()
{
    if (Clock())
        return Clock()();
    return wxGetUTCTimeMillis().GetValue();
}

wxDateTime spNow()
{
    return wxDateTime(wxLongLong(spNowMillis()));
}

void spSetClock(std::function<int64_t()> clock)
{
    Clock() = std::move(clock);
}
