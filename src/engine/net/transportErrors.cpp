/*
 * Puts a failed transfer into words and holds two checks that need no connection, one for a usable
 * network interface and one for host names that cannot resolve.
 */
#include "engine/net/transportErrors.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace engine::net {

std::string transportErrorText(int curlCode, long osErrno, bool networkUp, const std::string& curlMessage) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
      return kTimedOutText;
    case CURLE_COULDNT_RESOLVE_HOST:
      // A failed lookup alone cannot tell a wrong name from a missing network, so the state of the
      // interfaces decides.
      return networkUp ? kHostNotFoundText : kOfflineText;
    case CURLE_COULDNT_CONNECT:
      if (osErrno == ENETUNREACH || osErrno == ENETDOWN) return kOfflineText;
      return kCannotConnectText;
    default:
      break;
  }
  if (!curlMessage.empty()) return curlMessage;
  return curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

bool hasNetworkInterface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;  // unknown: do not claim to be offline
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // getifaddrs may list an interface with no address at all.
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = i->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

bool isInvalidDomain(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  // Drops the root dot of a fully qualified name, so "Foo.Invalid." is tested as "foo.invalid".
  if (!host.empty() && host.back() == '.') host.pop_back();
  const std::string tld = "invalid";
  if (host == tld) return true;
  // The added dot keeps a name such as "notinvalid" out.
  return host.size() > tld.size() && host.ends_with("." + tld);
}

}  // namespace engine::net
