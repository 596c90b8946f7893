// The Enter key pressed on the X server through XTest, apart from the toolkit (Xlib's names
// clash with ours).
#include "tests/mainframe/bench_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
Display* TheDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

void Send(bool down)
{
    Display* display = TheDisplay();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), down ? True : False,
                      CurrentTime);
    XFlush(display);
}
} // namespace

void spPressEnter()
{
    Send(true);
}

void spReleaseEnter()
{
    Send(false);
}
