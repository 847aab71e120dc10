/*
 * Creates a private certificate authority and a server certificate signed by it, and keeps both
 * with their keys in a directory between runs. loadOrMake() reuses what still passes its checks
 * and remakes the rest through makeKey() and makeCertificate(). Keys and certificates sit in
 * owning pointers, and failures that reach fail() become exceptions.
 */
#include "devserver/certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "devserver/secrets.h"

namespace devserver {

namespace {

[[noreturn]] void fail(const std::string& what) {
  char buf[256] = {};
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  throw std::runtime_error("devserver: " + what + ": " + buf);
}

KeyPtr makeKey() {
  KeyPtr k(EVP_EC_gen("P-256"));
  if (!k) fail("key generation failed");
  return k;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context lets values such as "hash" and "keyid" be worked out from the two certificates.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
  if (!ext) fail("bad certificate extension");
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  if (!ok) fail("certificate extension not added");
}

// A null issuer makes a self-signed authority, for which issuerKey must be the same key as key;
// otherwise the result is a server certificate signed by issuer.
X509Ptr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
  X509Ptr cert(X509_new());
  if (!cert) fail("certificate allocation failed");
  // Version numbers count from 0, so 2 means X.509 v3, which extensions need.
  X509_set_version(cert.get(), 2);
  // A random serial: a client that caches certificates never sees two of one serial.
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) fail("no random serial");
  // With the top bit clear (0xff becomes 0x7f) the positive serial fits 16 bytes; DER would
  // otherwise put a zero byte in front.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  if (!bn || !BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()))) fail("serial not set");
  BN_free(bn);
  // Starts an hour back, so a client whose clock runs slightly behind accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 825L * 24 * 3600);  // kept across restarts
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tindral dev server"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // Must follow the subject entries: a self-signed certificate copies its own subject here.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (issuer) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // The subject identifier goes first, because a self-signed certificate's authority identifier is
  // read from it.
  addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  // Signing comes last, as the signature covers all fields set above.
  if (X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0) fail("signing failed");
  return cert;
}

std::string pemOf(int (*write)(BIO*, void*), void* object) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio || write(bio, object) != 1) {
    BIO_free(bio);
    fail("certificate not encoded");
  }
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  // The bytes belong to the BIO, so they are copied before it is freed.
  std::string pem(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  return pem;
}

int writeCert(BIO* b, void* x) { return PEM_write_bio_X509(b, static_cast<X509*>(x)); }
int writeKey(BIO* b, void* k) {
  return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
}

// A missing file is an expected case: testing first keeps it from leaving an entry in OpenSSL's
// error queue that fail() would report later.
BIO* openRead(const std::string& path) { return std::filesystem::exists(path) ? BIO_new_file(path.c_str(), "r") : nullptr; }

X509Ptr readCert(const std::string& path) {
  BIO* b = openRead(path);
  X509Ptr c(b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr);
  BIO_free(b);
  return c;
}

KeyPtr readKey(const std::string& path) {
  BIO* b = openRead(path);
  KeyPtr k(b ? PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr) : nullptr);
  BIO_free(b);
  return k;
}

// Valid for at least another day.
bool fresh(X509* cert) {
  // A certificate with 12 hours left fails this and is remade.
  std::time_t soon = std::time(nullptr) + 24 * 3600;
  return X509_cmp_time(X509_get0_notAfter(cert), &soon) > 0;
}

}  // namespace

Certificates Certificates::loadOrMake(const std::string& dir) {
  auto at = [&](const char* name) { return (std::filesystem::path(dir) / name).string(); };
  Certificates c;
  c.ca = readCert(at("ca.pem"));
  c.caKey = readKey(at("ca-key.pem"));
  if (!c.ca || !c.caKey || !fresh(c.ca.get()) || X509_check_private_key(c.ca.get(), c.caKey.get()) != 1) {
    // A new authority needs a new server certificate too, as the old one was signed by the former
    // key.
    c = make();
  } else {
    c.server = readCert(at("server.pem"));
    c.serverKey = readKey(at("server-key.pem"));
    if (c.server && c.serverKey && fresh(c.server.get()) && X509_verify(c.server.get(), c.caKey.get()) == 1 &&
        X509_check_private_key(c.server.get(), c.serverKey.get()) == 1)
      return c;
    // The authority is kept, so clients that trust it accept the new server certificate.
    c.serverKey = makeKey();
    c.server = makeCertificate(c.serverKey.get(), "127.0.0.1", c.ca.get(), c.caKey.get());
  }
  // ca.pem goes last: if writing a new authority stops before it, the next start finds ca.pem
  // missing or not matching ca-key.pem and makes everything again.
  writeFileAtomically(at("ca-key.pem"), pemOf(writeKey, c.caKey.get()), true);
  writeFileAtomically(at("server-key.pem"), pemOf(writeKey, c.serverKey.get()), true);
  writeFileAtomically(at("server.pem"), pemOf(writeCert, c.server.get()), true);
  writeFileAtomically(at("ca.pem"), c.caPem(), true);
  return c;
}

Certificates Certificates::make() {
  Certificates c;
  c.caKey = makeKey();
  c.ca = makeCertificate(c.caKey.get(), "Tindral dev CA", nullptr, c.caKey.get());
  c.serverKey = makeKey();
  c.server = makeCertificate(c.serverKey.get(), "127.0.0.1", c.ca.get(), c.caKey.get());
  return c;
}

std::string Certificates::caPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio || PEM_write_bio_X509(bio, ca.get()) != 1) {
    BIO_free(bio);
    fail("certificate not encoded");
  }
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(n));
  BIO_free(bio);
  return pem;
}

}  // namespace devserver
