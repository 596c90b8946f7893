// Pruning of old trace logs, engine logs and call captures in LOG_DIRECTORY.
#pragma once

// Keep the keep files with the greatest names ("*.log"); file names carry the seconds since
// 1970 after a fixed prefix, so these are the newest. A negative keep counts as 0. A file
// this process still has open is never deleted. Failed deletions are ignored.
void PruneLogFiles(int keep);
// The same for the call captures ("*.cap").
void PruneCaptureFiles(int keep);
