// Settings files: private user file over a read-only machine-wide file, through wxFileConfig.
#include "platform/settings_file.h"

#include "platform/xdg_paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace
{
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Replaces `path` with a regular file of mode 0600 holding `data`: written beside it under a
// name of its own, then renamed over it, so that the old file stays whole when anything fails
// and a symbolic link in its place is replaced, never written through. The folder is made
// private first. No fsync: the file systems in use keep a rename over a file in order with its
// data, and a settings write must stay cheap (several come with each start).
bool ReplacePrivately(const wxString& path, const char* data, size_t size)
{
    const wxString dir = wxFileName(path).GetPath();
    if (!spMakePrivateDir(dir))
        return false;
    std::string temp = std::string(path.utf8_str()) + ".XXXXXX";
    const int fd = mkostemp(&temp[0], O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, data, size);
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.utf8_str()) != 0)
    {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The settings file as the toolkit reads it, saved by ReplacePrivately instead of the
// toolkit's own temporary file, which takes over the old file's mode (0644 stays 0644) and
// would leave the file readable to others.
class PrivateFileConfig : public wxFileConfig
{
public:
    PrivateFileConfig(const wxString& user_file, const wxString& machine_file, long style)
        : wxFileConfig(wxString(), wxString(), user_file, machine_file, style), m_path(user_file)
    {
        DisableAutoSave(); // the toolkit's own save must never run
    }
    ~PrivateFileConfig() override { Flush(); }

    bool Flush(bool = false) override
    {
        if (!m_changed)
            return true;
        wxMemoryOutputStream text;
        if (!Save(text))
            return false;
        const wxStreamBuffer* buffer = text.GetOutputStreamBuffer();
        if (!ReplacePrivately(m_path, static_cast<const char*>(buffer->GetBufferStart()),
                              static_cast<size_t>(buffer->GetIntPosition())))
            return false;
        m_changed = false;
        return true;
    }

    bool RenameEntry(const wxString& old_name, const wxString& new_name) override
    {
        return Changed(wxFileConfig::RenameEntry(old_name, new_name));
    }
    bool RenameGroup(const wxString& old_name, const wxString& new_name) override
    {
        return Changed(wxFileConfig::RenameGroup(old_name, new_name));
    }
    bool DeleteEntry(const wxString& key, bool group_if_empty = true) override
    {
        return Changed(wxFileConfig::DeleteEntry(key, group_if_empty));
    }
    bool DeleteGroup(const wxString& key) override
    {
        return Changed(wxFileConfig::DeleteGroup(key));
    }
    bool DeleteAll() override { return Changed(wxFileConfig::DeleteAll()); }

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override
    {
        return Changed(wxFileConfig::DoWriteString(key, value));
    }
    bool DoWriteLong(const wxString& key, long value) override
    {
        return Changed(wxFileConfig::DoWriteLong(key, value));
    }
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& value) override
    {
        return Changed(wxFileConfig::DoWriteBinary(key, value));
    }

private:
    bool Changed(bool done)
    {
        m_changed = m_changed || done;
        return done;
    }

    wxString m_path;
    bool m_changed = false; // since the last save
};

// True when the file can be read and later replaced: either it is absent and its folder
// takes new files, or it is a readable regular file in such a folder (every save writes a
// new copy beside it and renames it over the old one).
bool CanUseUserFile(const wxString& file)
{
    const wxString dir = wxFileName(file).GetPath();
    if (!spMakePrivateDir(dir) || access(dir.utf8_str(), W_OK | X_OK) != 0)
        return false;
    struct stat st;
    if (stat(file.utf8_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    const int fd = open(file.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
} // namespace

wxString spUserSettingsFile(const wxString& app_name, const wxString& vendor_name)
{
    if (!spIsSafeFileNameComponent(app_name) || !spIsSafeFileNameComponent(vendor_name))
        return wxString();
    return spUserConfigHome() + vendor_name + "/" + app_name + ".conf";
}

wxString spMachineSettingsFile(const wxString& app_name)
{
    if (!spIsSafeFileNameComponent(app_name))
        return wxString();
    return "/etc/" + app_name + ".conf";
}

std::unique_ptr<wxFileConfig> spOpenSettingsFile(const wxString& user_file,
                                                 const wxString& machine_file)
{
    if (user_file.empty() || !wxIsAbsolutePath(user_file) || !CanUseUserFile(user_file))
        return nullptr;

    long style = wxCONFIG_USE_LOCAL_FILE;
    if (!machine_file.empty())
        style |= wxCONFIG_USE_GLOBAL_FILE;
    // The file may hold a saved password: whatever mode it was left with, it is the user's
    // alone from now on (a link in its place is left to the next save to replace).
    struct stat st;
    if (lstat(user_file.utf8_str(), &st) == 0 && S_ISREG(st.st_mode))
        chmod(user_file.utf8_str(), S_IRUSR | S_IWUSR);
    std::unique_ptr<wxFileConfig> config;
    {
        // A hand-edited line with an empty name ("=value") trips an assertion inside the
        // parser, which then keeps the line as an entry no key can reach. The files are
        // outside input: their faults are passed over quietly, never shown as a dialog.
        wxLogNull quiet;
        const wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
        config = std::make_unique<PrivateFileConfig>(user_file, machine_file, style);
        wxSetAssertHandler(handler);
    }
    config->SetUmask(077);
    config->SetExpandEnvVars(false);
    config->SetRecordDefaults(false);
    return config;
}
