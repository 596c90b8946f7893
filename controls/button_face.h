// One picture of a bitmap-drawn button, decoded the first time it is asked for.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// Holds a picture like a wxBitmap does (assign one, pass it where a bitmap is wanted), or the
// location of a picture file whose header was read and that is decoded when first used. Most
// faces (pressed, highlight, disabled) are never shown in a run, or shown long after start-up.
class spButtonFace
{
public:
    spButtonFace() = default;
    spButtonFace(const wxBitmap& bitmap) : m_bitmap(bitmap) {}
    spButtonFace& operator=(const wxBitmap& bitmap);

    // The picture at location (see spPictureCache), decoded when first asked for.
    void Defer(const wxString& location);

    // The picture, decoded now when it was deferred.
    const wxBitmap& Get() const;
    operator const wxBitmap&() const { return Get(); }

    // Whether a picture is set: a deferred one counts as set.
    bool IsOk() const { return !m_location.empty() || m_bitmap.IsOk(); }
    bool IsSameAs(const wxBitmap& bitmap) const { return Get().IsSameAs(bitmap); }

private:
    mutable wxBitmap m_bitmap;
    mutable wxString m_location;
};
