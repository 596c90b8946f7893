// Local address and hardware address of this host.
#include "voiceengine/local_address.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool spSourceAddressToward(const sockaddr_storage& peer, sockaddr_storage& source)
{
    const int fd = ::socket(peer.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Any family other than IPv6 is passed with the IPv4 length.
    const socklen_t length =
        peer.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    socklen_t source_length = sizeof(source);
    // Connecting a datagram socket only asks the routing table; nothing goes out.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), length) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&source), &source_length) == 0;
    ::close(fd);
    return ok;
}

namespace
{
const char* const NO_ADDRESS = "00:00:00:00:00:00";
const unsigned ADDRESS_ROOM = 32; // room for any link-layer address

bool IsAddress(const std::string& text)
{
    // A usable address has exactly 17 characters, the six-byte "xx:xx:xx:xx:xx:xx" form. Longer
    // link-layer addresses and the no-address text fail this test.
    return text.size() == 17 && text != NO_ADDRESS;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string CurrentAddress(const std::string& folder)
{
    // A missing or unreadable file leaves the address empty, which IsAddress rejects.
    std::ifstream file(folder + "address");
    std::string address;
    std::getline(file, address);
    return address;
}

// The address the interface's driver reports as burnt in (no privilege needed).
std::string PermanentAddress(const std::string& name)
{
    // ifr_name holds IFNAMSIZ bytes including its terminating zero, so a longer name is refused
    // rather than cut.
    if (name.size() >= IFNAMSIZ)
        return std::string();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string();
    // The driver writes the address into the ADDRESS_ROOM bytes after the request. size gives the
    // room on the way in and the bytes written on the way out.
    alignas(ethtool_perm_addr) unsigned char request[sizeof(ethtool_perm_addr) + ADDRESS_ROOM] = {};
    auto* perm = reinterpret_cast<ethtool_perm_addr*>(request);
    perm->cmd = ETHTOOL_GPERMADDR;
    perm->size = ADDRESS_ROOM;
    // The zeroed request leaves ifr_name terminated after the copied name.
    ifreq interface {
    };
    std::memcpy(interface.ifr_name, name.c_str(), name.size());
    interface.ifr_data = reinterpret_cast<char*>(request);
    // Only a six-byte permanent address is taken.
    const bool ok = ::ioctl(fd, SIOCETHTOOL, &interface) == 0 && perm->size == 6;
    ::close(fd);
    if (!ok)
        return std::string();
    char text[18];
    const unsigned char* b = request + sizeof(ethtool_perm_addr);
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}
} // namespace

std::string spChooseMacAddress(const std::string& net_dir,
                               const std::function<std::string(const std::string&)>& permanent)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names, and so the no-address answer.
    if (DIR* dir = ::opendir(net_dir.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' && std::string(entry->d_name) != "lo")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    // Sorting makes the choice independent of readdir order: eth0 is looked at before wlan0.
    std::sort(names.begin(), names.end());
    std::string fallback;
    for (const std::string& name : names)
    {
        const std::string folder = net_dir + name + "/";
        // Bridges are skipped entirely, even as a fallback.
        if (Exists(folder + "bridge"))
            continue;
        const std::string current = CurrentAddress(folder);
        // An interface with a device entry is treated as physical. The first one in name order
        // with a usable address wins, its permanent address before its current one.
        if (Exists(folder + "device"))
        {
            const std::string burnt_in = permanent(name);
            if (IsAddress(burnt_in))
                return burnt_in;
            if (IsAddress(current))
                return current;
        }
        else if (fallback.empty() && IsAddress(current))
        {
            // Only the first virtual interface in name order is kept, and any later physical
            // interface still wins over it.
            fallback = current;
        }
    }
    return fallback.empty() ? NO_ADDRESS : fallback;
}

std::string spMacAddress()
{
    return spChooseMacAddress("/sys/class/net/", PermanentAddress);
}
