/* Starts a program and measures, in milliseconds from the start, when the X server mapped its
 * first top-level window whose title contains the given text, and when that window was last
 * painted before it stayed still (no drawing for STILL-MS). Prints
 *     MAPPED-MS STILL-MS REPAINTS PID
 * where REPAINTS counts the drawing bursts after the map ("never" for STILL-MS when the window
 * kept being drawn for ten seconds), and leaves the program running.
 * Usage: map-timer TITLE-PART TIMEOUT-MS STILL-MS PROGRAM [ARGS...] */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int title_has(Display* d, Window w, const char* part)
{
    char* name = NULL;
    int found = 0;
    if (XFetchName(d, w, &name) && name)
    {
        found = strstr(name, part) != NULL;
        XFree(name);
    }
    return found;
}

/* A window may go before a request about it arrives: such errors are no concern here. */
static int ignore_error(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

/* Waits for the next event until the deadline; 0 when none came. */
static int next_event(Display* d, XEvent* e, double deadline)
{
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    while (!XPending(d))
    {
        double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        poll(&p, 1, (int)left + 1);
    }
    XNextEvent(d, e);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf(stderr, "usage: map-timer TITLE-PART TIMEOUT-MS STILL-MS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    int damage_event = 0, damage_error = 0;
    if (!d || !XDamageQueryExtension(d, &damage_event, &damage_error))
    {
        fprintf(stderr, "map-timer: no display with the damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    const double still_ms = atof(argv[3]);
    /* Without a window manager top-level windows are created and mapped straight on the root;
     * drawing is watched from each window's creation so that no early paint goes unseen. */
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0)
    {
        execv(argv[4], argv + 4);
        _exit(127);
    }
    double deadline = start + atof(argv[2]);
    Window target = 0;
    double mapped = 0, last_paint = 0;
    int repaints = 0;
    XEvent e;
    while (!target && next_event(d, &e, deadline))
    {
        XWindowAttributes a;
        if (e.type == CreateNotify && !e.xcreatewindow.override_redirect)
        {
            Window w = e.xcreatewindow.window;
            XSelectInput(d, w, PropertyChangeMask | StructureNotifyMask);
            if (XGetWindowAttributes(d, w, &a) && a.class == InputOutput)
                XDamageCreate(d, w, XDamageReportNonEmpty);
            continue;
        }
        if (e.type == damage_event + XDamageNotify)
        {
            XDamageSubtract(d, ((XDamageNotifyEvent*)&e)->damage, None, None);
            continue;
        }
        /* The title may be set after the window maps: look again on property changes. */
        Window w = e.type == MapNotify        ? e.xmap.window
                   : e.type == PropertyNotify ? e.xproperty.window
                                              : 0;
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
            title_has(d, w, argv[1]))
        {
            target = w;
            mapped = last_paint = now_ms();
        }
    }
    if (!target)
    {
        printf("timeout timeout 0 %d\n", (int)pid);
        return 1;
    }
    /* Each burst of drawing raises one notice; taking the damage away re-arms it. */
    double quiet_until = last_paint + still_ms, give_up = mapped + 10000;
    while (now_ms() < give_up)
    {
        if (!next_event(d, &e, quiet_until))
            break;
        if (e.type == damage_event + XDamageNotify)
        {
            XDamageNotifyEvent* de = (XDamageNotifyEvent*)&e;
            XDamageSubtract(d, de->damage, None, None);
            if (de->drawable == target)
            {
                last_paint = now_ms();
                quiet_until = last_paint + still_ms;
                ++repaints;
            }
        }
    }
    if (now_ms() >= give_up)
        printf("%.1f never %d %d\n", mapped - start, repaints, (int)pid);
    else
        printf("%.1f %.1f %d %d\n", mapped - start, last_paint - start, repaints, (int)pid);
    return 0;
}
