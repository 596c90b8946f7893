// The "locale:" file-system scheme.
#include "app/locale_file_system_handler.h"

#include "app/trace_logger.h"

namespace
{
// The handler Register installed last; the toolkit owns it while it is registered, and
// RemoveHandler gives it back so that it can be deleted.
spLocaleFileSystemHandler* ms_registered = nullptr;
} // namespace

spLocaleTargets spLocaleTargetsOf(const wxString& protocol, const wxString& location,
                                  const wxString& language)
{
    wxString loc = location;
    // Removes every "locale:" in the location: "locale:img/a.png" becomes "img/a.png".
    loc.Replace(protocol + ":", wxString());
    spLocaleTargets targets;
    targets.file = loc;
    if (language.empty())
        return targets;
    const wxString dir = loc.BeforeFirst('/');
    const wxString rest = loc.Find('/') == wxNOT_FOUND ? wxString() : loc.AfterFirst('/');
    // With language "es", "img/sub/a.png" becomes "img/es/sub/a.png".
    targets.language_copy = dir + "/" + language + "/" + rest;
    return targets;
}

spLocaleFileSystemHandler::spLocaleFileSystemHandler(const wxString& language)
    : m_language(language)
{
}

void spLocaleFileSystemHandler::Register(const wxString& language)
{
    if (ms_registered)
        delete wxFileSystem::RemoveHandler(ms_registered);
    ms_registered = new spLocaleFileSystemHandler(language);
    wxFileSystem::AddHandler(ms_registered);
}

bool spLocaleFileSystemHandler::CanOpen(const wxString& location)
{
    return GetProtocol(location) == "locale";
}

wxFSFile* spLocaleFileSystemHandler::OpenFile(wxFileSystem&, const wxString& location)
{
    const spLocaleTargets targets = spLocaleTargetsOf(GetProtocol(location), location, m_language);
    // A fresh file system opens paths relative to the working directory, not to the caller's
    // current location.
    wxFileSystem files;
    if (!targets.language_copy.empty())
    {
        if (wxFSFile* copy = files.OpenFile(targets.language_copy))
        {
            spTheTraceLogger.Print(
                TRACE_APP, 0, "spLocaleFileSystemHandler::OpenFile('%s') redirected to '%s'",
                location.utf8_str().data(), targets.language_copy.utf8_str().data());
            return copy;
        }
    }
    // When the language's copy is missing or there is no language, the file itself opens, or null
    // comes back.
    return files.OpenFile(targets.file);
}
