// A private file put in place whole: mkstemp beside the target, rename over it.
#include "records/page_file_writer.h"

#include "platform/xdg_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <wx/filename.h>

spPageFileWriter::~spPageFileWriter()
{
    Discard();
}

bool spPageFileWriter::Open(const wxString& target)
{
    Discard();
    wxFileName name(target);
    if (!name.IsAbsolute() || name.GetFullName().empty() || !spMakePrivateDir(name.GetPath()))
        return false;
    m_target = std::string(target.utf8_str());
    m_temp = std::string(name.GetPathWithSep().utf8_str()) + "." +
             std::string(name.GetFullName().utf8_str()) + ".XXXXXX";
    // mkostemp makes the file with mode 0600 and never follows or reuses an existing name.
    m_fd = mkostemp(&m_temp[0], O_CLOEXEC);
    if (m_fd < 0)
    {
        m_temp.clear();
        return false;
    }
    m_written = 0;
    return true;
}

bool spPageFileWriter::Write(const char* data, size_t length)
{
    if (m_fd < 0)
        return false;
    while (length > 0)
    {
        ssize_t done = ::write(m_fd, data, length);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
        {
            Discard();
            return false;
        }
        data += done;
        length -= (size_t)done;
        m_written += (size_t)done;
    }
    return true;
}

bool spPageFileWriter::Flush()
{
    if (m_fd < 0)
        return false;
    // On the disk before it takes the target's place: a crash never leaves an empty target.
    bool flushed = ::fsync(m_fd) == 0;
    bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (flushed && closed)
        return true;
    Discard();
    return false;
}

bool spPageFileWriter::Commit()
{
    if (!Flush())
        return false;
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
    {
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
}

bool spPageFileWriter::CommitAsNew()
{
    if (!Flush())
        return false;
    int done = ::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
    // A file system that cannot rename so: a second name, which never replaces either.
    if (done != 0 && (errno == EINVAL || errno == ENOSYS) &&
        ::link(m_temp.c_str(), m_target.c_str()) == 0)
    {
        ::unlink(m_temp.c_str());
        done = 0;
    }
    if (done != 0)
    {
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
}

// Keeps errno: the caller tells why the write failed.
void spPageFileWriter::Discard()
{
    const int error = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
    errno = error;
}
