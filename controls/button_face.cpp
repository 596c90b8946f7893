// One picture of a bitmap-drawn button.
#include "controls/button_face.h"

#include "controls/picture_cache.h"

spButtonFace& spButtonFace::operator=(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    // Clearing the location keeps a pending deferred picture from replacing this bitmap later.
    m_location.clear();
    return *this;
}

void spButtonFace::Defer(const wxString& location)
{
    m_bitmap = wxNullBitmap;
    m_location = location;
}

const wxBitmap& spButtonFace::Get() const
{
    if (!m_location.empty())
    {
        m_bitmap = spPictureCache::Picture(m_location);
        // Decoded once: the cleared location makes later calls return the stored bitmap.
        m_location.clear();
    }
    return m_bitmap;
}
