// The shared pictures of the layout.
#include "controls/picture_cache.h"

#include <map>
#include <memory>
#include <wx/filesys.h>
#include <wx/image.h>

namespace
{
int ms_decodes = 0;

// Kept to the end of the process: the toolkit's pictures must not go after the toolkit.
std::map<wxString, wxBitmap>& Pictures()
{
    static auto* pictures = new std::map<wxString, wxBitmap>;
    return *pictures;
}

// Forgets the pictures that no control holds any more.
void DropUnused()
{
    std::map<wxString, wxBitmap>& pictures = Pictures();
    for (auto it = pictures.begin(); it != pictures.end();)
    {
        const wxObjectRefData* data = it->second.GetRefData();
        if (!data || data->GetRefCount() == 1)
            it = pictures.erase(it);
        else
            ++it;
    }
}

wxBitmap Decode(const wxString& location)
{
    ++ms_decodes;
    wxFileSystem files;
    std::unique_ptr<wxFSFile> file(files.OpenFile(location, wxFS_READ | wxFS_SEEKABLE));
    if (!file)
        return wxBitmap();
    wxImage image(*file->GetStream());
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
} // namespace

wxBitmap spPictureCache::Picture(const wxString& location)
{
    auto found = Pictures().find(location);
    if (found != Pictures().end())
        return found->second;
    DropUnused();
    wxBitmap picture = Decode(location);
    if (picture.IsOk())
        Pictures()[location] = picture;
    return picture;
}

int spPictureCache::GetDecodeCount()
{
    return ms_decodes;
}
