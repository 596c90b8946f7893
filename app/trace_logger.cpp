// Trace log (placeholder until the enciphered log lands: lines go nowhere).
#include "app/trace_logger.h"

spTraceLogger spTheTraceLogger;

bool spTraceLogger::Init(const wxString&, int, int) { return true; }
bool spTraceLogger::SetDir(const wxString&) { return true; }
void spTraceLogger::Print(int, int, const char*, ...) {}
bool spTraceLogger::Enable(bool) { return true; }
void spTraceLogger::Shutdown() {}
