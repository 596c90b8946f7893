/* Starts a program and prints, in milliseconds, how long it took until the X server mapped
 * its first top-level window whose title contains the given text; then prints the program's
 * process id and leaves it running. Usage: map-timer TITLE-PART TIMEOUT-MS PROGRAM [ARGS...] */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: map-timer TITLE-PART TIMEOUT-MS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d)
    {
        fprintf(stderr, "map-timer: no display\n");
        return 2;
    }
    /* Without a window manager top-level windows map straight onto the root. */
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0)
    {
        execv(argv[3], argv + 3);
        _exit(127);
    }
    double deadline = start + atof(argv[2]);
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    while (now_ms() < deadline)
    {
        while (XPending(d))
        {
            XEvent e;
            XNextEvent(d, &e);
            /* The title may be set after the window maps: look again on property changes. */
            if (e.type == MapNotify && !e.xmap.override_redirect)
                XSelectInput(d, e.xmap.window, PropertyChangeMask);
            Window w = e.type == MapNotify        ? e.xmap.window
                       : e.type == PropertyNotify ? e.xproperty.window
                                                  : 0;
            if (w && title_has(d, w, argv[1]))
            {
                printf("%.1f %d\n", now_ms() - start, (int)pid);
                return 0;
            }
        }
        poll(&p, 1, 50);
    }
    printf("timeout %d\n", (int)pid);
    return 1;
}
