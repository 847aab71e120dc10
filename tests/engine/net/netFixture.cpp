/*
 * Opens real TCP sockets on the loopback address for tests that need a port with a listener or one
 * without. Both closedPort and TcpListener go through listenOn, which throws rather than return a
 * bad descriptor.
 */
#include "netFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace net_test {

namespace {

// Listens on 127.0.0.1:port (0: any free port); returns the socket and sets `port`.
int listenOn(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // With port 0 the system picks the number, so it is read back from the bound socket.
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

int closedPort() {
  int port = 0;
  ::close(listenOn(port));
  return port;
}

// port_ goes in by reference, so a listener made with 0 keeps its real port for reopen.
TcpListener::TcpListener(int port) : port_(port) { fd_ = listenOn(port_); }

TcpListener::~TcpListener() { close(); }

void TcpListener::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TcpListener::reopen() {
  if (fd_ < 0) fd_ = listenOn(port_);
}

}  // namespace net_test
