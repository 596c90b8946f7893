// The X server's own view of the top-level windows.
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <functional>

namespace
{
// Calls visit for each mapped and viewable child of the root, bottom of the stack first.
// Without a window manager the program's windows are children of the root.
void ForEachViewable(const std::function<void(Display*, Window, const XWindowAttributes&)>& visit)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                visit(display, children[i], attributes);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
}

std::string TitleOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}
} // namespace

bool spViewableOnScreen(const std::string& title)
{
    bool found = false;
    ForEachViewable([&](Display* display, Window window, const XWindowAttributes&)
                    { found = found || TitleOf(display, window) == title; });
    return found;
}

int spTallestPopupOnScreen()
{
    int tallest = 0;
    ForEachViewable(
        [&](Display*, Window, const XWindowAttributes& attributes)
        {
            if (attributes.override_redirect && attributes.height > tallest)
                tallest = attributes.height;
        });
    return tallest;
}

std::string spTopmostTitleOnScreen()
{
    std::string topmost;
    ForEachViewable(
        [&](Display* display, Window window, const XWindowAttributes& attributes)
        {
            const std::string title = TitleOf(display, window);
            if (!attributes.override_redirect && !title.empty())
                topmost = title;
        });
    return topmost;
}

void spSyncWithXServer(_XDisplay* display)
{
    if (display)
        XSync(display, False);
}
