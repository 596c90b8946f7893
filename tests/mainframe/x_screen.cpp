// The X server's own view of the top-level windows.
#include "tests/mainframe/x_screen.h"

#include <X11/Xlib.h>

// Opens its own display connection on each call and walks only the root's direct children,
// stopping at the first one that is viewable and whose name equals title exactly; it returns false
// when no display can be opened or no child matches.
bool spViewableOnScreen(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    // Without a window manager the program's windows are children of the root.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count && !found; ++i)
        {
            XWindowAttributes attributes;
            char* name = nullptr;
            // XFetchName can succeed and still leave name null, so both are checked; name is freed
            // whether it matched or not.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(display, children[i], &name) &&
                name)
                found = title == name;
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

// Takes the greatest height among the root's children that are viewable and override-redirect, the
// pop-ups the window manager leaves alone; heights 120 and 300 give 300. It stays 0 without a
// display or a match.
int spTallestPopupOnScreen()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int tallest = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.override_redirect &&
                attributes.height > tallest)
                tallest = attributes.height;
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return tallest;
}
