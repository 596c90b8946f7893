// The X server's own view of the top-level windows.
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <cstdlib>
#include <functional>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// The 32-bit values of a window's property of type CARDINAL or WINDOW; empty when it has none.
std::vector<long> Property(Display* display, Window window, const char* name, Atom type)
{
    std::vector<long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 16, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data && format == 32)
    {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The application's own window in a top-level window of the screen: the window itself without a
// window manager; with one, the window inside the manager's frame that carries WM_STATE.
Window ClientOf(Display* display, Window window, int depth = 0)
{
    Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, state, 0, 0, False, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    if (data)
        XFree(data);
    if (type != None || depth == 3)
        return type != None ? window : None;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = None;
    if (XQueryTree(display, window, &root, &parent, &children, &n))
    {
        for (unsigned i = 0; i < n && found == None; ++i)
            found = ClientOf(display, children[i], depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

// Calls visit for each mapped and viewable child of the root, bottom of the stack first, with
// the application's window in it (the child itself when no manager frames it).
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
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Window client = attributes.override_redirect ? None : ClientOf(display, children[i]);
            visit(display, client != None ? client : children[i], attributes);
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

bool spWindowManagerWanted()
{
    const char* wanted = std::getenv("SP_TEST_WINDOW_MANAGER");
    return wanted && *wanted;
}

bool spWaitForWindowManager(int timeout_ms)
{
    if (!spWindowManagerWanted())
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The manager names its check window on the root once it has taken the root's
    // substructure redirection, that is once it places and frames every window mapped later.
    bool taken = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!taken && std::chrono::steady_clock::now() < deadline)
    {
        std::vector<long> check =
            Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        taken = !check.empty() &&
                !Property(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
        if (!taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    return taken;
}

bool spUnframedOnScreen(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    std::vector<long> extents = Property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    XCloseDisplay(display);
    return extents == std::vector<long>(4, 0);
}

void spMoveOnScreen(unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // Northwest gravity, the window's own: (x, y) is where the frame's corner goes.
    XMoveWindow(display, window, x, y);
    XCloseDisplay(display);
}

bool spWindowOnScreen(unsigned long window, spScreenBox* inner, spScreenBox* frame)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    bool shown =
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    // Left, right, top and bottom of the manager's frame.
    std::vector<long> extents = Property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (spWindowManagerWanted() && extents.size() != 4)
        shown = false;
    if (extents.size() != 4)
        extents.assign(4, 0);
    XCloseDisplay(display);
    if (!shown)
        return false;
    *inner = {x, y, attributes.width, attributes.height};
    *frame = {x - int(extents[0]), y - int(extents[2]),
              attributes.width + int(extents[0] + extents[1]),
              attributes.height + int(extents[2] + extents[3])};
    return true;
}
