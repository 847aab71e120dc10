#pragma once
#include <string>

namespace engine::net {

// The texts a transport failure carries; the game matches on them to decide on retries.
inline constexpr const char* kTimedOutText = "The request timed out.";
inline constexpr const char* kCannotConnectText = "Could not connect to the server.";
inline constexpr const char* kHostNotFoundText = "A server with the specified hostname could not be found.";
inline constexpr const char* kOfflineText = "The Internet connection appears to be offline";

// The text of a failed transfer: one of the texts above where the failure is one of theirs,
// else libcurl's own message. `curlCode` is a CURLcode, `osErrno` the errno of the failed
// connect (0 when unknown), `networkUp` whether any non-loopback interface is up.
std::string transportErrorText(int curlCode, long osErrno, bool networkUp, const std::string& curlMessage);

// Whether some network interface other than loopback is up and has an address.
bool hasNetworkInterface();

// Whether `host` lies in the reserved ".invalid" domain, which never resolves: such names
// fail at once without asking any resolver.
bool isInvalidDomain(std::string host);

}  // namespace engine::net
