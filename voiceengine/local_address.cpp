// Local address and hardware address of this host.
#include "voiceengine/local_address.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

bool spSourceAddressToward(const sockaddr_storage& peer, sockaddr_storage& source)
{
    const int fd = ::socket(peer.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const socklen_t length =
        peer.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    socklen_t source_length = sizeof(source);
    // Connecting a datagram socket only asks the routing table; nothing goes out.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), length) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&source), &source_length) == 0;
    ::close(fd);
    return ok;
}

std::string spMacAddress()
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir("/sys/class/net"))
    {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' && std::string(entry->d_name) != "lo")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        std::ifstream file("/sys/class/net/" + name + "/address");
        std::string address;
        if (std::getline(file, address) && address.size() == 17 && address != "00:00:00:00:00:00")
            return address;
    }
    return "00:00:00:00:00:00";
}
