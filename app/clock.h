// The one clock of the program, so that tests can set the time.
#pragma once

#include <cstdint>
#include <functional>
#include <wx/datetime.h>

// The current moment (local time zone applies when formatting).
wxDateTime spNow();
// Milliseconds since 1970.
int64_t spNowMillis();

// Replaces the clock with one that answers milliseconds since 1970 (tests); empty restores.
void spSetClock(std::function<int64_t()> clock);
