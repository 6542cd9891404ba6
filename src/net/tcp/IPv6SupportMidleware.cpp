/*
 * Picks the address and family for a connect by parsing a delimited answer string. GetIPv6 builds
 * that string and getIPType takes it apart, so the two must agree on the format.
 */
#include "net/tcp/IPv6SupportMidleware.h"

#include <exception>

#include "engine/hotfix/AnyThread.h"
#include "net/NetLog.h"

namespace net::tcp {

std::string IPv6SupportMidleware::GetIPv6(const std::string& mHost, [[maybe_unused]] const std::string& mPort) {
  HOTFIX_ANY_THREAD_STATIC(GetIPv6, mHost, mPort);
  return mHost + "&&ipv4";
}

void IPv6SupportMidleware::getIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                                     Networks::AddressFamily& mIPType) {
  HOTFIX_ANY_THREAD_STATIC(getIPType, serverIp, serverPorts, newServerIp, mIPType);
  // Set before anything can return early or throw, so both outputs hold usable values on each
  // path.
  newServerIp = serverIp;
  mIPType = Networks::AddressFamily::IPv4;
  try {
    std::string answer = GetIPv6(serverIp, serverPorts);
    if (answer.empty()) return;
    size_t split = answer.find("&&");
    if (split == std::string::npos) return;
    std::string address = answer.substr(0, split);
    std::string rest = answer.substr(split + 2);
    // With "host&&ipv4" the address is "host" and the family "ipv4"; text after a second "&&" is
    // dropped.
    std::string family = rest.substr(0, rest.find("&&"));
    if (family == "ipv6") {
      newServerIp = address;
      mIPType = Networks::AddressFamily::IPv6;
    }
  } catch (const std::exception& e) {
    // No stack trace is available here; the line keeps its place in the text.
    net::LogError(std::string("getIPType err : ") + e.what() + "\n");
  }
}

}  // namespace net::tcp
