// The record file "cdr_list.xml": its XML form, reading within fixed bounds, and a write that
// never leaves a half-written or empty file behind.
#pragma once

#include "records/cdr.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using spCDRList = std::vector<std::unique_ptr<spCDR>>;
// Decides whether a record is kept (read) or written (saved).
using spCDRFilter = std::function<bool(const spCDR&)>;

// Bounds of reading: what lies beyond them is not taken as it stands.
constexpr int64_t CDR_FILE_MAX_BYTES = 32 * 1024 * 1024;
constexpr size_t CDR_LIST_MAX_RECORDS = 100000;
constexpr size_t CDR_FIELD_MAX_BYTES = 1024;

struct spCDRFileContents
{
    enum Result
    {
        READ,       // the whole file, as it stands
        MISSING,    // no file (or not a regular file) at the path
        UNREADABLE, // the file cannot be opened or read: nothing read
        TOO_LARGE,  // larger than CDR_FILE_MAX_BYTES: not read
        DAMAGED,    // not well-formed, or a record beyond the bounds: what came before it is kept
        TOO_MANY,   // more records to keep than CDR_LIST_MAX_RECORDS: the newest are kept
    };
    Result result = MISSING;
    spCDRList records; // kept, in file order, numbered from "1"
    wxString reason;   // what was wrong, for the log
};

// Reads the "CDR" elements of every "CDR_list" child of the root, in document order (names
// compared exactly; other elements skipped, however deep). A field is its element's "value"
// attribute, empty when missing; a repeated field's later element counts. keep decides which
// records stay; the numbering runs on across "CDR_list" elements.
spCDRFileContents spReadCDRFile(const wxString& path, const spCDRFilter& keep);

// Why a write failed: the text for the log and the system's error number (0 when none).
struct spCDRWriteError
{
    wxString text;
    int number = 0;
};

// Writes the root "list" with one "CDR_list" holding the records keep accepts, in order, into a
// new file (mode 0600) beside path: the newest of them that the reading bounds take
// (CDR_LIST_MAX_RECORDS records, CDR_FILE_MAX_BYTES in all), so that the file reads back whole;
// flushes it to the disk and renames it over path. False with the reason when any step fails;
// the file at path is then as it was.
bool spWriteCDRFile(const wxString& path, const spCDRList& records, const spCDRFilter& keep,
                    spCDRWriteError* error);

// Writes the records as spWriteCDRFile does, but under a name beside path that nothing has:
// "<path>.saved-YYYYmmdd-HHMMSS" (now in local time; "-2", "-3" ... when that name is taken).
// Nothing that is there is ever replaced. Answers the name, or empty with the reason.
wxString spSaveBesideCDRFile(const wxString& path, const spCDRList& records,
                             const spCDRFilter& keep, time_t now, spCDRWriteError* error);

// Renames the file to "<path>.damaged-YYYYmmdd-HHMMSS" (now in local time; "-2", "-3" ... when
// that name is taken) so that it is kept. Answers the new name, or empty when it stayed (errno
// says why: EEXIST when every name is taken).
wxString spMoveAsideCDRFile(const wxString& path, time_t now);
