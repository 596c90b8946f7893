// A file written under a temporary name and put in place whole, readable by its owner only.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

// runs on: any one thread at a time (the account page writes from the HTTP worker).
class spPageFileWriter
{
public:
    spPageFileWriter() = default;
    // Drops the temporary file unless it was put in place.
    ~spPageFileWriter();
    spPageFileWriter(const spPageFileWriter&) = delete;
    spPageFileWriter& operator=(const spPageFileWriter&) = delete;

    // Makes the target's folder private (0700, parents created) and opens a new temporary file
    // of mode 0600 beside the target. A file already at the target is not touched. False when
    // the target is not an absolute path or the file cannot be made.
    bool Open(const wxString& target);
    // Appends the bytes; false (and nothing more is written) when the disk refuses them.
    bool Write(const char* data, size_t length);
    // Flushes the file to the disk, closes it and puts it in the target's place in one step;
    // false when that fails, and the temporary file is gone then.
    bool Commit();
    // As Commit, but the file takes the target's name only while nothing has it: false, with
    // errno EEXIST, when something is there (it is not touched).
    bool CommitAsNew();

    size_t Written() const { return m_written; }

private:
    // Flushes and closes the file; false (the file gone) when that fails.
    bool Flush();
    void Discard();

    int m_fd = -1;
    std::string m_temp;
    std::string m_target;
    size_t m_written = 0;
};
