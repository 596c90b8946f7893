// Finding a window of a loaded layout by its layout id and class.
#pragma once

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// The descendant of root (or root itself) with the layout id name, when it is a T; else null.
template <class T> T* spFindXrc(wxWindow* root, const char* name)
{
    return root ? dynamic_cast<T*>(root->FindWindow(XRCID(name))) : nullptr;
}
