#pragma once
// The address-family step before a connect: asks the platform whether the server is to be
// reached over IPv4 or IPv6, and under which address. This platform always answers IPv4
// with the host as given.

#include <string>

#include "net/tcp/AddressFamily.h"

#include "engine/reflect/Script.h"

namespace net::tcp {

class IPv6SupportMidleware {
  SCRIPT_CLASS(IPv6SupportMidleware)

 public:
  // Sets newServerIp to serverIp and mIPType to IPv4, then to the platform's answer when
  // it names "ipv6". Failures are logged and leave the first values.
  static void getIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                        Networks::AddressFamily& mIPType);

 private:
  // The platform's answer: the address, "&&" and a family word.
  static std::string GetIPv6(const std::string& mHost, const std::string& mPort);
};

}  // namespace net::tcp
