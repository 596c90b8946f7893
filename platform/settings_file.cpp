// Settings files: private user file over a read-only machine-wide file, through wxFileConfig.
#include "platform/settings_file.h"

#include "platform/xdg_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace
{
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
    std::unique_ptr<wxFileConfig> config;
    {
        // A hand-edited line with an empty name ("=value") trips an assertion inside the
        // parser, which then keeps the line as an entry no key can reach. The files are
        // outside input: their faults are passed over quietly, never shown as a dialog.
        wxLogNull quiet;
        const wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
        config =
            std::make_unique<wxFileConfig>(wxString(), wxString(), user_file, machine_file, style);
        wxSetAssertHandler(handler);
    }
    config->SetUmask(077);
    config->SetExpandEnvVars(false);
    config->SetRecordDefaults(false);
    return config;
}
