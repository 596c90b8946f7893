// The "locale:" scheme of the toolkit's virtual file system: a picture or page that exists per
// language opens from the language's folder, else as it is.
#pragma once

#include <wx/filesys.h>

class spLocaleFileSystemHandler : public wxFileSystemHandler
{
public:
    // language: the folder name of the language's copies ("es"); empty opens every file itself.
    explicit spLocaleFileSystemHandler(const wxString& language);

    // Registers a handler for the language with the toolkit's file systems, which own it; a
    // handler this function registered before is removed first, so one process has one.
    static void Register(const wxString& language);

    // True for a location whose protocol is "locale".
    bool CanOpen(const wxString& location) override;
    // "locale:dir/rest" opens dir/<language>/rest when it exists, else dir/rest; null when
    // neither opens. Paths are taken relative to the working directory.
    wxFSFile* OpenFile(wxFileSystem& fs, const wxString& location) override;

private:
    wxString m_language;
};

// The two places a "locale:" location is looked for, in order: the language's copy (empty when
// there is no language) and the file itself.
struct spLocaleTargets
{
    wxString language_copy;
    wxString file;
};
spLocaleTargets spLocaleTargetsOf(const wxString& protocol, const wxString& location,
                                  const wxString& language);
