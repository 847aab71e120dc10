#pragma once
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace devserver {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// A certificate authority made for one run and the server certificate it signed, valid for
// 127.0.0.1 and localhost.
struct Certificates {
  KeyPtr caKey;
  X509Ptr ca;
  KeyPtr serverKey;
  X509Ptr server;

  // Makes fresh keys and certificates; throws std::runtime_error when OpenSSL fails.
  static Certificates make();
  // The certificates kept in `dir` (ca.pem, ca-key.pem, server.pem, server-key.pem), made and
  // written there when missing or about to expire, so that clients keep trusting a restarted
  // server. The keys are written with mode 0600.
  static Certificates loadOrMake(const std::string& dir);
  std::string caPem() const;
};

}  // namespace devserver
