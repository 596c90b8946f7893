// A scriptable voice engine library for the program's tests: records every entry call and
// replays notifications through the wake-up callback and ProcessEvents.
#pragma once

#include "engine/engine_contract.h"

#include <functional>
#include <string>
#include <vector>

namespace fake_engine
{
// Every entry call so far, one line each, such as "SetParameter 9 text:ua 1.2 SN/",
// "SetParameter 4 int:1", "SetParameter 54 byte:1", "Hangup 3", "Ordinal80".
std::vector<std::string> Calls();
// Forgets the calls so far only.
void ClearCalls();
// Forgets calls, scripted results and notifications, listeners and ids (next id 1).
void Reset();
// The next results of an entry by its name ("Init", "Call", ...), in order; an entry whose
// script is used up answers 0, and Call, Register and QueryAccountBalance a new id.
void ScriptResults(const std::string& entry, const std::vector<int>& results);
// Runs action once, when the entry of that name ("Init", ...) is next called, before it answers.
void RunOnEntry(const std::string& entry, std::function<void()> action);
// A notification for the listeners, delivered by the next ProcessEvents.
void QueueNotification(std::function<void(spEngineListener*)> notification);
// Calls the program's wake-up callback, as an engine thread would.
void Wake();
// The state GetCallState answers for a call id (default QVE_CALL_STAT_UNKNOWN).
void SetCallState(int call_id, int state);
// The number of listeners currently added.
int ListenerCount();
// True when ProcessEvents was entered while it was already running.
bool ProcessEventsReentered();
// True while ProcessEvents delivers notifications (asked from inside a listener's work).
bool Delivering();
} // namespace fake_engine
