#pragma once
// The address family a connection's socket is made for.

namespace Networks {

enum class AddressFamily { IPv4, IPv6 };

}  // namespace Networks
