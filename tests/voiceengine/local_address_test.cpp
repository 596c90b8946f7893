// The hardware address that ties saved passwords to this host, chosen from a network folder
// laid out as /sys/class/net: new bridges and virtual interfaces never change it.
#include "voiceengine/local_address.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Interface
{
    std::string name, address;
    bool physical;         // a device behind it
    bool bridge;           // a bridge's own folder
    std::string permanent; // what the driver reports as permanent ("" none)
};

// A network folder of its own for each layout, in the test's scratch folder.
std::string MakeNetFolder(const std::vector<Interface>& interfaces)
{
    static int layout = 0;
    const char* scratch = std::getenv("SP_TEST_SCRATCH");
    const std::string dir =
        std::string(scratch ? scratch : "/tmp") + "/net" + std::to_string(++layout) + "/";
    mkdir(dir.c_str(), 0700);
    for (const Interface& i : interfaces)
    {
        const std::string folder = dir + i.name + "/";
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "address") << i.address << "\n";
        if (i.physical)
            symlink("/", (folder + "device").c_str());
        if (i.bridge)
            mkdir((folder + "bridge").c_str(), 0700);
    }
    return dir;
}

std::string Choose(const std::vector<Interface>& interfaces)
{
    std::map<std::string, std::string> permanent;
    for (const Interface& i : interfaces)
        permanent[i.name] = i.permanent;
    return spChooseMacAddress(MakeNetFolder(interfaces),
                              [&](const std::string& name) { return permanent[name]; });
}
} // namespace

TEST(MacAddress, PermanentAddressOfTheFirstPhysicalInterface)
{
    const Interface lo{"lo", "00:00:00:00:00:00", false, false, ""};
    const Interface wired{"enp3s0", "52:54:00:00:00:02", true, false, "00:1b:21:aa:bb:cc"};
    const Interface wireless{"wlp2s0", "5a:11:22:33:44:55", true, false, "a4:c3:f0:01:02:03"};
    const Interface bridge{"br-7f3a", "02:42:aa:00:00:01", false, true, ""};
    const Interface containers{"docker0", "02:42:aa:00:00:02", false, false, ""};
    const Interface veth{"veth1a2b", "7e:00:00:00:00:03", false, false, ""};
    const Interface virtual_eth{"eth0", "02:fc:00:00:00:01", false, false, ""};
    const Interface no_permanent{"enp3s0", "52:54:00:00:00:02", true, false, ""};
    struct Case
    {
        const char* what;
        std::vector<Interface> interfaces;
        std::string expected;
    } cases[] = {
        {"one wired adapter", {lo, wired}, "00:1b:21:aa:bb:cc"},
        {"first by name", {lo, wired, wireless}, "00:1b:21:aa:bb:cc"},
        // Bridges, container networks and virtual pairs come and go; their names sort first.
        {"with bridge, containers and veth",
         {bridge, containers, lo, veth, wired, wireless},
         "00:1b:21:aa:bb:cc"},
        {"driver without a permanent address", {containers, no_permanent}, "52:54:00:00:00:02"},
        // Inside a container no interface has a device: the first that is not a bridge.
        {"no physical interface", {bridge, virtual_eth, veth, lo}, "02:fc:00:00:00:01"},
        {"nothing but loopback", {lo}, "00:00:00:00:00:00"},
        {"no interfaces", {}, "00:00:00:00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Choose(c.interfaces), c.expected) << c.what;
}

TEST(MacAddress, ThisHostAnswersTheSameEveryTime)
{
    const std::string address = spMacAddress();
    EXPECT_EQ(address.size(), 17u);
    EXPECT_EQ(address, spMacAddress());
}
