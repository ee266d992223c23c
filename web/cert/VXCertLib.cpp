#include "web/cert/VXCertLib.h"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "web/cert/OpenSSLHandles.h"

namespace {

constexpr std::string_view kBeginRequest = "-----BEGIN CERTIFICATE REQUEST-----";
constexpr std::string_view kEndRequest = "-----END CERTIFICATE REQUEST-----";

std::string userFolder(const std::string& userID) { return pf::files::join(pf::Folders::documents(), userID); }
std::string userFile(const std::string& userID, const std::string& name) {
  return pf::files::join(userFolder(userID), name);
}
std::string certFileName(int index) { return pf::format("cert0%d.cer", index); }

// A stored certificate, key or request is a few kilobytes. A larger file is
// damaged: read whole, a huge or endless one (a link to /dev/zero) would
// take all the memory there is.
constexpr size_t kMaxStoredFileBytes = 64 * 1024;
std::optional<std::string> readStored(const std::string& path) { return pf::files::read(path, kMaxStoredFileBytes); }

void logRefused(const std::string& userID) { pf::log(pf::format("Refused user id \"%s\"", userID.c_str())); }

void logCreateFileError(int error) {
  pf::log(pf::format("error code = %s (%d)", std::strerror(error), error));
  pf::log("Create File Error");
}

// One of the request's two files, opened (created or emptied) for writing
// before the key is made. Unless it was written in full, the file is
// removed when the object goes away.
class OutputFile {
 public:
  // An owner-only file gets mode 0600 even when it existed before.
  OutputFile(std::string path, bool ownerOnly) : path_(std::move(path)) {
    const mode_t mode = ownerOnly ? 0600 : 0644;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    opened_ = fd_ >= 0;
    if (opened_ && ownerOnly && ::fchmod(fd_, mode) != 0) {
      const int error = errno;
      remove();
      errno = error;
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (!written_) remove();
  }

  bool isOpen() const { return fd_ >= 0; }

  // Writes the bytes and closes the file; false when any of it failed.
  bool commit(std::string_view bytes) {
    if (fd_ < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) bytes.remove_prefix(static_cast<size_t>(n));
    }
    ok = ::fsync(fd_) == 0 && ok;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    written_ = ok;
    return ok;
  }

  // Removes the file, written or not. A path that could not be opened is
  // left alone: whatever blocked it stays as it was.
  void remove() {
    if (fd_ >= 0) ::close(fd_);
    if (opened_) ::unlink(path_.c_str());
    fd_ = -1;
    opened_ = written_ = false;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool opened_ = false;
  bool written_ = false;
};

// Seeds the generator from the default random-state file when there is
// one; the generator's own seeding stands otherwise.
void seedFromRandomFile() {
  char name[4096];
  if (RAND_file_name(name, sizeof name) && pf::files::exists(name)) RAND_load_file(name, -1);
}

ossl::Pkey makeRsaKey() {
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0) return nullptr;
  unsigned int bits = 1024, exponent = 65537;
  OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_PKEY_PARAM_RSA_BITS, &bits),
                         OSSL_PARAM_construct_uint(OSSL_PKEY_PARAM_RSA_E, &exponent), OSSL_PARAM_construct_end()};
  if (EVP_PKEY_CTX_set_params(ctx.get(), params) <= 0) return nullptr;
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_generate(ctx.get(), &key) <= 0) return nullptr;
  return ossl::Pkey(key);
}

// The values are plain ASCII and go out as PrintableString, as the
// certification service has always received them (the library's default
// string mask would make them UTF8String).
constexpr int kAsciiText = V_ASN1_PRINTABLESTRING;

bool addAscii(X509_NAME* name, const char* field, const char* value, int loc) {
  // The set argument -1 puts the second entry into the first one's set:
  // one multi-valued name of common name and country.
  return X509_NAME_add_entry_by_txt(name, field, kAsciiText, reinterpret_cast<const unsigned char*>(value), -1, loc,
                                    -1) == 1;
}

// The request of the key: subject "CN=openssl + C=bj", attributes O=test and
// OU=ttt, an empty extension request, signed with SHA-1.
ossl::X509Req makeRequest(EVP_PKEY* key) {
  ossl::X509Req req(X509_REQ_new());
  ossl::X509Name subject(X509_NAME_new());
  if (!req || !subject || X509_REQ_set_pubkey(req.get(), key) != 1) return nullptr;
  if (!addAscii(subject.get(), "commonName", "openssl", 0) || !addAscii(subject.get(), "countryName", "bj", 1) ||
      X509_REQ_set_subject_name(req.get(), subject.get()) != 1) {
    return nullptr;
  }
  for (auto [field, value] : {std::pair{"organizationName", "test"}, std::pair{"organizationalUnitName", "ttt"}}) {
    if (X509_REQ_add1_attr_by_txt(req.get(), field, kAsciiText, reinterpret_cast<const unsigned char*>(value),
                                  static_cast<int>(std::strlen(value))) != 1) {
      return nullptr;
    }
  }
  ossl::Extensions extensions(sk_X509_EXTENSION_new_null());
  if (!extensions || X509_REQ_add_extensions(req.get(), extensions.get()) != 1) return nullptr;
  if (X509_REQ_sign(req.get(), key, EVP_sha1()) <= 0) return nullptr;
  return req;
}

template <class Write>
std::optional<std::string> toPem(Write write) {
  ossl::Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || !write(bio.get())) return std::nullopt;
  return ossl::memoryContents(bio.get());
}

std::optional<std::string> certificatePem(X509* cert) {
  return toPem([cert](BIO* bio) { return PEM_write_bio_X509(bio, cert) == 1; });
}

// Base64 into a buffer sized from the input. The decoder counts the zero
// bytes that stand for the "=" padding; they are dropped here.
std::optional<std::string> decodeBase64(const std::string& text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t length = static_cast<size_t>(n);
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && length > 0; --i) --length;
  out.resize(length);
  return out;
}

std::string encodeBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// Writes one certificate file; a failure is reported and the import goes on.
bool writeCertificate(X509* cert, const std::string& userID, int index) {
  auto pem = certificatePem(cert);
  if (!pem || !pf::files::atomicWrite(userFile(userID, certFileName(index)), *pem)) {
    pf::log("本程序在运行时有错误发生：");
    pf::log("打开证书失败");
    return false;
  }
  return true;
}

// A private key from PEM text (unencrypted); null when it is none.
ossl::Pkey privateKeyFromPem(const std::string& pem) {
  auto bio = ossl::memoryReader(pem);
  ossl::Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!key) ERR_clear_error();
  return key;
}

// Whether the user's private key (made with the request) belongs to the
// certificate. A certificate without it could never sign: after a clear, or
// a new request, the old certificate is of no use.
bool userKeyMatches(X509* cert, const std::string& userID) {
  auto keyPem = readStored(userFile(userID, "pri.key"));
  if (!keyPem) {
    pf::log("--importCert() no pri.key for the certificate");
    return false;
  }
  ossl::Pkey key = privateKeyFromPem(*keyPem);
  const bool matches = key && X509_check_private_key(cert, key.get()) == 1;
  ERR_clear_error();
  if (!matches) pf::log("--importCert() pri.key is not the certificate's key");
  return matches;
}

// Verifies the certificate against the bundle and, when the chain it builds
// takes in the whole bundle (the user's certificate is its end) and the
// user holds that certificate's key, writes the chain in order. The
// verification outcome is only reported: an expired certificate is still
// stored. kImportOK when every file of a chain was written.
int32_t verifyAndSave(X509_STORE* store, X509* cert, int count, const std::string& userID) {
  ossl::X509StoreCtx ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store, cert, nullptr) != 1) {
    pf::log("X509_STORE_CTX_init err");
    return VXCertLib::kImportNotStored;
  }
  if (X509_verify_cert(ctx.get()) == 1) {
    pf::log("verify cer OK");
  } else {
    int error = X509_STORE_CTX_get_error(ctx.get());
    pf::log(pf::format("verify error= %d,info:%s", error, X509_verify_cert_error_string(error)));
  }
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(ctx.get());
  if (!chain || sk_X509_num(chain) != count) return VXCertLib::kImportNotStored;
  if (!userKeyMatches(sk_X509_value(chain, 0), userID)) return VXCertLib::kImportNoKey;
  bool written = true;
  for (int i = 0; i < count; ++i) written = writeCertificate(sk_X509_value(chain, i), userID, i) && written;
  pf::log(" Create cer and found UserCer OK");
  return written ? VXCertLib::kImportOK : VXCertLib::kImportNotStored;
}

// The user's certificate with the private key that belongs to it.
struct Signer {
  ossl::X509Ptr cert;
  ossl::Pkey key;
};

// Reads "cert00.cer" and "pri.key" of the user: none when either is
// missing or unreadable, or the key is not RSA or not the certificate's (a
// key of another pair, after a new request, would give a signature that
// never verifies). `report` logs why.
std::optional<Signer> readSigner(const std::string& userID, bool report) {
  auto tell = [report](const char* line) {
    if (report) pf::log(line);
  };
  auto certPem = readStored(userFile(userID, "cert00.cer"));
  if (!certPem) {
    tell("-----打开证书失败------");
    tell("本程序在运行时有错误发生：");
    tell("打开证书失败");
    return std::nullopt;
  }
  auto certBio = ossl::memoryReader(*certPem);
  ossl::X509Ptr cert(certBio ? PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!cert) {
    ERR_clear_error();
    tell("-----d2i_X509 err------");
    return std::nullopt;
  }
  auto keyPem = readStored(userFile(userID, "pri.key"));
  if (!keyPem) {
    tell("Open pri.key failed");
    return std::nullopt;
  }
  ossl::Pkey key = privateKeyFromPem(*keyPem);
  if (!key || !EVP_PKEY_is_a(key.get(), "RSA")) {
    tell("-----EVP_PKEY_set1_RSA err------");
    return std::nullopt;
  }
  if (X509_check_private_key(cert.get(), key.get()) != 1) {
    ERR_clear_error();
    tell("-----X509_check_private_key err------");
    return std::nullopt;
  }
  return Signer{std::move(cert), std::move(key)};
}

int32_t importBundle(PKCS7* p7, const std::string& userID) {
  STACK_OF(X509)* certs = nullptr;
  if (PKCS7_type_is_signed(p7) && p7->d.sign) {
    certs = p7->d.sign->cert;
  } else if (PKCS7_type_is_signedAndEnveloped(p7) && p7->d.signed_and_enveloped) {
    certs = p7->d.signed_and_enveloped->cert;
  } else {
    // Other kinds carry no certificates; nothing of an earlier import is used.
    pf::log("-----p7 error------");
    return VXCertLib::kImportNotCertificate;
  }
  int count = certs ? sk_X509_num(certs) : 0;
  if (count <= 0) return VXCertLib::kImportNotStored;

  ossl::X509Store store(X509_STORE_new());
  if (!store) return VXCertLib::kImportNotStored;
  for (int i = 0; i < count; ++i) X509_STORE_add_cert(store.get(), sk_X509_value(certs, i));
  bool stored = false;
  bool withoutKey = false;
  for (int i = 0; i < count; ++i) {
    const int32_t result = verifyAndSave(store.get(), sk_X509_value(certs, i), count, userID);
    stored = result == VXCertLib::kImportOK || stored;
    withoutKey = result == VXCertLib::kImportNoKey || withoutKey;
  }
  if (stored) return VXCertLib::kImportOK;
  return withoutKey ? VXCertLib::kImportNoKey : VXCertLib::kImportNotStored;
}

}  // namespace

std::shared_ptr<VXCertLib> VXCertLib::share() {
  static const std::shared_ptr<VXCertLib> instance = [] {
    pf::log("----------证书组件V0.9.4----------");
    return std::shared_ptr<VXCertLib>(new VXCertLib);
  }();
  return instance;
}

int32_t VXCertLib::createPKCS10(std::string& pkcs10, const std::string& /*pwd*/, const std::string& userID) {
  if (!isPlainUserID(userID)) {
    logRefused(userID);
    pf::log("Save Cert or Key File Error");
    return kCreateSaveFailed;
  }
  errno = 0;
  if (!pf::files::makeDirs(userFolder(userID))) {
    logCreateFileError(errno);
    return kCreateReadBackFailed;
  }
  clearAllCer(userID);

  // Both files are opened before the key is made. A file that cannot be
  // opened ends the request as one that cannot be read back.
  const std::string csrPath = userFile(userID, "client.csr");
  OutputFile csrFile(csrPath, false);
  if (!csrFile.isOpen()) {
    logCreateFileError(errno);
    return kCreateReadBackFailed;
  }
  // The key is not encrypted: only the owner may read it.
  OutputFile keyFile(userFile(userID, "pri.key"), true);
  if (!keyFile.isOpen()) {
    logCreateFileError(errno);
    return kCreateReadBackFailed;
  }

  seedFromRandomFile();
  ossl::Pkey key = makeRsaKey();
  ossl::X509Req req = key ? makeRequest(key.get()) : nullptr;
  if (!req) {
    ERR_clear_error();
    pf::log("Make CertReq Error");
    return kCreateMakeFailed;
  }

  auto requestPem = toPem([&](BIO* bio) { return PEM_write_bio_X509_REQ(bio, req.get()) == 1; });
  // No cipher and no pass phrase: an RSA key is written as unencrypted PKCS#8.
  auto keyPem = toPem(
      [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; });
  if (!requestPem || !keyPem || !csrFile.commit(*requestPem) || !keyFile.commit(*keyPem)) {
    // Neither file is kept: a request without its key is of no use.
    csrFile.remove();
    keyFile.remove();
    pf::log("Save Cert or Key File Error");
    return kCreateSaveFailed;
  }

  auto text = readStored(csrPath);
  if (!text) {
    pf::log(pf::format("读取PKCS10字串错误:(%s)", "client.csr cannot be read"));
    return kCreateReadBackFailed;
  }
  size_t begin = text->find(kBeginRequest);
  size_t end = begin == std::string::npos ? std::string::npos : text->find(kEndRequest, begin);
  if (end == std::string::npos) {
    pf::log(pf::format("读取PKCS10字串错误:(%s)", "client.csr holds no request"));
    return kCreateReadBackFailed;
  }
  begin += kBeginRequest.size();
  pkcs10 = removeNewLine(std::string_view(*text).substr(begin, end - begin));
  return kCreateOK;
}

int32_t VXCertLib::importCert(const std::optional<std::string>& content, const std::string& userID) {
  if (!content) return kImportNoContent;
  const std::string text = removeNewLine(*content);
  const std::string user = removeNewLine(userID);
  pf::log(pf::format("--importCert() content=%s", text.c_str()));
  if (!isPlainUserID(user)) {
    logRefused(user);
    return kImportNotStored;
  }

  int32_t result;
  auto der = decodeBase64(text);
  const auto* p = der ? reinterpret_cast<const unsigned char*>(der->data()) : nullptr;
  ossl::Pkcs7 p7(der ? d2i_PKCS7(nullptr, &p, static_cast<long>(der->size())) : nullptr);
  if (p7) {
    result = importBundle(p7.get(), user);
  } else {
    p = der ? reinterpret_cast<const unsigned char*>(der->data()) : nullptr;
    ossl::X509Ptr cert(der ? d2i_X509(nullptr, &p, static_cast<long>(der->size())) : nullptr);
    if (!cert) {
      ERR_clear_error();
      pf::log("-----p7 error------");
      return kImportNotCertificate;
    }
    pf::log("---get single Cert");
    if (!userKeyMatches(cert.get(), user)) {
      result = kImportNoKey;
    } else {
      result = writeCertificate(cert.get(), user, 0) ? kImportOK : kImportNotStored;
    }
  }
  ERR_clear_error();
  pf::log(pf::format("--importCert() PrasePKCS7 result=%d", result));
  return result;
}

std::optional<std::string> VXCertLib::sign(const std::string& content, int /*signType*/, const std::string& userID) {
  if (!isPlainUserID(userID)) {
    logRefused(userID);
    return std::nullopt;
  }
  auto signer = readSigner(userID, true);
  if (!signer) return std::nullopt;

  ossl::Pkcs7 p7(PKCS7_new());
  if (!p7 || PKCS7_set_type(p7.get(), NID_pkcs7_signed) != 1 || PKCS7_content_new(p7.get(), NID_pkcs7_data) != 1) {
    return std::nullopt;
  }
  PKCS7_set_detached(p7.get(), 1);

  // No signed attributes (no signing time): the same text always gives the
  // same signature.
  if (!PKCS7_add_signature(p7.get(), signer->cert.get(), signer->key.get(), EVP_sha1()) ||
      PKCS7_add_certificate(p7.get(), signer->cert.get()) != 1) {
    ERR_clear_error();
    pf::log("-----PKCS7_add_signature err------");
    return std::nullopt;
  }
  ossl::Bio data(PKCS7_dataInit(p7.get(), nullptr));
  if (!data ||
      BIO_write(data.get(), content.data(), static_cast<int>(content.size())) != static_cast<int>(content.size()) ||
      BIO_flush(data.get()) != 1 || PKCS7_dataFinal(p7.get(), data.get()) != 1) {
    ERR_clear_error();
    pf::log("-----PKCS7_dataFinal err------");
    return std::nullopt;
  }
  std::string der = ossl::toDer(p7.get(), [](PKCS7* object, unsigned char** out) { return i2d_PKCS7(object, out); });
  if (der.empty()) return std::nullopt;
  std::string result = encodeBase64(der);
  pf::log(pf::format("--sign() sourcestr=%s", content.c_str()));
  pf::log(pf::format("--sign() resultF=%s", result.c_str()));
  return result;
}

bool VXCertLib::hasUsableCertificate(const std::string& userID) {
  return isPlainUserID(userID) && readSigner(userID, false).has_value();
}

void VXCertLib::clearAllCer(const std::string& userID) {
  if (!isPlainUserID(userID)) {
    logRefused(userID);
    return;
  }
  const std::string folder = userFolder(userID);
  for (const auto& name : pf::files::list(folder)) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) continue;
    std::string_view extension = std::string_view(name).substr(dot + 1);
    if (extension != "csr" && extension != "key" && extension != "cer") continue;
    const std::string path = pf::files::join(folder, name);
    if (!pf::files::isDirectory(path)) pf::files::remove(path);
  }
}

std::string VXCertLib::removeNewLine(std::string_view text) {
  // White space and line breaks: the ASCII ones, NEL, and the Unicode space
  // and line/paragraph separators.
  auto isSpace = [](char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
  };
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (i + length > text.size()) length = 1;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;  // not UTF-8: keep the byte
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!isSpace(c)) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

bool VXCertLib::isPlainUserID(std::string_view userID) {
  if (userID.empty() || userID.size() > 255 || userID == "." || userID == "..") return false;
  for (unsigned char c : userID) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string VXCertLib::encodeWithBlowFish(std::string_view text, std::string_view key) {
  return EncryptHelper::encodeWithBlowFishWithKey(text, key);
}

std::string VXCertLib::decodeWithBlowFish(std::string_view hex, std::string_view key) {
  return EncryptHelper::decodeWithBlowFishWithkey(hex, key).value_or("");
}
