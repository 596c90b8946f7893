// Facts about this host that the engine needs: the local address that reaches a peer, and a
// stable hardware address that the program uses as key material.
#pragma once

#include <functional>
#include <string>

struct sockaddr_storage;

// The local address the system would send from to reach `peer` (no packet is sent); false when
// there is no route.
bool spSourceAddressToward(const sockaddr_storage& peer, sockaddr_storage& source);

// The hardware address that ties the program's saved passwords to this host, as
// "xx:xx:xx:xx:xx:xx": the permanent address of the first physical network interface (by
// name), so that bridges, container networks and other virtual interfaces that come and go,
// and addresses changed at run time, never change it. Without a physical interface: the
// address of the first interface that is not a bridge; "00:00:00:00:00:00" when there is none.
std::string spMacAddress();

// The same choice among the interfaces of net_dir (laid out as /sys/class/net/), where
// permanent(name) answers an interface's permanent address ("" when its driver has none).
std::string spChooseMacAddress(const std::string& net_dir,
                               const std::function<std::string(const std::string&)>& permanent);
