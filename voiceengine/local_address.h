// Facts about this host that the engine needs: the local address that reaches a peer, and a
// stable hardware address that the program uses as key material.
#pragma once

#include <string>

struct sockaddr_storage;

// The local address the system would send from to reach `peer` (no packet is sent); false when
// there is no route.
bool spSourceAddressToward(const sockaddr_storage& peer, sockaddr_storage& source);

// The hardware address of the first network interface (by name) that has one, as
// "xx:xx:xx:xx:xx:xx"; "00:00:00:00:00:00" when there is none.
std::string spMacAddress();
