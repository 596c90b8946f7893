// Log and capture pruning.
#include "app/log_pruning.h"

#include "app/log_directory.h"
#include "platform/open_files.h"

#include <algorithm>
#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filefn.h>

namespace
{
void PruneFiles(const wxString& pattern, int keep)
{
    if (keep < 0)
        keep = 0;
    // Without a log folder there is nothing to prune.
    if (LOG_DIRECTORY.empty() || !wxDir::Exists(LOG_DIRECTORY))
        return;
    wxArrayString found;
    // Finds files directly in the folder, without subfolders, and gives their full paths.
    wxDir::GetAllFiles(LOG_DIRECTORY, &found, pattern, wxDIR_FILES);
    std::vector<std::string> names;
    for (const wxString& name : found)
        names.push_back(std::string(name.utf8_str()));
    // Names of one prefix and an equal count of digits sort bytewise in time order, oldest first.
    std::sort(names.begin(), names.end());
    if ((int)names.size() <= keep)
        return;
    // Leaves only the oldest names to delete: with 5 files and keep 3, the first 2.
    names.resize(names.size() - keep);
    for (const std::string& name : names)
    {
        wxString path = wxString::FromUTF8(name.c_str());
        if (!spIsOpenInThisProcess(path))
            wxRemoveFile(path);
    }
}
} // namespace

void PruneLogFiles(int keep)
{
    PruneFiles("*.log", keep);
}

void PruneCaptureFiles(int keep)
{
    PruneFiles("*.cap", keep);
}
