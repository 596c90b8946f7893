/* Presses Enter on the X server through XTest and follows the SIP messages that the program
 * under test sends on the loopback device, as a packet capture sees them (a raw socket with the
 * kernel's receive stamps), so that nothing of the program's own is timed.
 *   sip-key-timer dial PORT     Enter; prints the milliseconds from the key press to the first
 *                               INVITE sent to the UDP port PORT; then waits for the answer
 *                               (200) and the program's ACK of it.
 *   sip-key-timer hangup PORT   Enter; waits for the BYE to PORT and the answer to it.
 * Each wait gives up after 20 s (exit status 1). Needs the right to open raw sockets. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

enum
{
    WAIT_MS = 20000
};

static double Seconds(const struct timespec* t)
{
    return (double)t->tv_sec + (double)t->tv_nsec / 1e9;
}

static int OpenCapture(void)
{
    int fd = socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_IP));
    if (fd < 0)
    {
        perror("raw socket");
        exit(2);
    }
    struct sockaddr_ll at;
    memset(&at, 0, sizeof at);
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_IP);
    at.sll_ifindex = (int)if_nametoindex("lo");
    int on = 1;
    if (bind(fd, (struct sockaddr*)&at, sizeof at) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0)
    {
        perror("capture on lo");
        exit(2);
    }
    return fd;
}

/* The next UDP datagram to (to_port) or from (from_port) the port whose payload starts with
 * prefix and, when contains is given, holds it; its kernel stamp goes to stamp. 0 on time-out. */
static int Await(int fd, int to_port, int from_port, const char* prefix, const char* contains,
                 struct timespec* stamp)
{
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += WAIT_MS / 1000;
    for (;;)
    {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double left = Seconds(&deadline) - Seconds(&now);
        struct pollfd p = {fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, (int)(left * 1000) + 1) <= 0)
            return 0;
        unsigned char packet[65536];
        char control[256];
        struct iovec iov = {packet, sizeof packet - 1};
        struct msghdr msg;
        memset(&msg, 0, sizeof msg);
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd, &msg, 0);
        if (n < (ssize_t)(sizeof(struct iphdr) + sizeof(struct udphdr)))
            continue;
        const struct iphdr* ip = (const struct iphdr*)packet;
        if (ip->protocol != IPPROTO_UDP || n < ip->ihl * 4 + (ssize_t)sizeof(struct udphdr))
            continue;
        const struct udphdr* udp = (const struct udphdr*)(packet + ip->ihl * 4);
        if ((to_port && ntohs(udp->dest) != to_port) ||
            (from_port && ntohs(udp->source) != from_port))
            continue;
        char* payload = (char*)udp + sizeof *udp;
        packet[n] = 0;
        if (strncmp(payload, prefix, strlen(prefix)) != 0 ||
            (contains && !strstr(payload, contains)))
            continue;
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
                memcpy(stamp, CMSG_DATA(c), sizeof *stamp);
        return 1;
    }
}

static void Enter(Display* display, int down, struct timespec* sent)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), down, CurrentTime);
    if (sent)
        clock_gettime(CLOCK_REALTIME, sent);
    XFlush(display);
}

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "dial") != 0 && strcmp(argv[1], "hangup") != 0))
    {
        fprintf(stderr, "usage: sip-key-timer dial|hangup PORT\n");
        return 2;
    }
    const int port = atoi(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const int fd = OpenCapture();
    struct timespec pressed, stamp;
    Enter(display, True, &pressed);
    Enter(display, False, NULL);
    if (strcmp(argv[1], "dial") == 0)
    {
        if (!Await(fd, port, 0, "INVITE ", NULL, &stamp))
        {
            fprintf(stderr, "no INVITE\n");
            return 1;
        }
        printf("%.3f\n", (Seconds(&stamp) - Seconds(&pressed)) * 1000);
        fflush(stdout);
        if (!Await(fd, 0, port, "SIP/2.0 200", " INVITE\r\n", &stamp) ||
            !Await(fd, port, 0, "ACK ", NULL, &stamp))
        {
            fprintf(stderr, "the call was not answered\n");
            return 1;
        }
        return 0;
    }
    if (!Await(fd, port, 0, "BYE ", NULL, &stamp) ||
        !Await(fd, 0, port, "SIP/2.0 200", " BYE\r\n", &stamp))
    {
        fprintf(stderr, "the call did not end\n");
        return 1;
    }
    return 0;
}
