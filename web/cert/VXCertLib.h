#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The process-wide certificate component of the account-opening pages. For
// one user it makes an RSA key and a PKCS#10 request, imports the
// certificate (or bundle) the certification service issues, signs texts
// with a detached PKCS#7 signature and removes the user's files. Each user
// has a folder under Documents named after the user id:
//   "pri.key"     the private key, unencrypted PKCS#8 PEM, owner-only (0600)
//   "client.csr"  the request, PEM
//   "cert00.cer", "cert01.cer", ...  the user's certificate, then its issuers
// User ids become folder names, so only plain names are accepted (see
// isPlainUserID); any other id is refused before a file is touched.
// Called on the main thread; holds no locks.
class VXCertLib {
 public:
  // createPKCS10 results.
  static constexpr int32_t kCreateOK = 0;
  static constexpr int32_t kCreateMakeFailed = 1;  // making the key or request
  static constexpr int32_t kCreateSaveFailed = 2;  // writing the opened files, or a refused user id
  static constexpr int32_t kCreateReadBackFailed =
      3;  // the folder or a file cannot be opened, or the request read back
  // importCert results.
  static constexpr int32_t kImportOK = 0;
  static constexpr int32_t kImportNotCertificate = -1;  // neither a signed PKCS#7 nor a certificate
  static constexpr int32_t kImportNotStored = -2;       // no full chain written, or a refused user id
  static constexpr int32_t kImportNoKey = -3;           // the user holds no private key of the certificate
  static constexpr int32_t kImportNoContent = 99;

  // The single instance, made on first use.
  static std::shared_ptr<VXCertLib> share();

  // Makes a new 1024-bit key and request for the user, replacing the user's
  // old key, request and certificates. On success `pkcs10` holds the
  // request's Base64 body without line breaks. The password is not used.
  int32_t createPKCS10(std::string& pkcs10, const std::string& pwd, const std::string& userID);

  // Imports the Base64 of a DER PKCS#7 signed bundle or of one DER
  // certificate; nothing (no content) gives kImportNoContent. The user's
  // certificate is stored only with its private key in the user's folder
  // (made with the request): one without it could never sign, so it is
  // refused with kImportNoKey and nothing is written.
  int32_t importCert(const std::optional<std::string>& content, const std::string& userID);

  // The Base64 (no line breaks) of a DER detached PKCS#7 signature over the
  // content's UTF-8 bytes with the user's key and certificate, SHA-1, no
  // signed attributes. Nothing when the user has no usable certificate or
  // key, or the key is not the certificate's. The sign type is not used.
  std::optional<std::string> sign(const std::string& content, int signType, const std::string& userID);

  // Whether sign has what it needs for the user: "cert00.cer" reads as a
  // certificate and "pri.key" as the RSA key of that certificate. Checked
  // as sign checks it, so the state a page shows and signing agree.
  bool hasUsableCertificate(const std::string& userID);

  // Deletes the user's ".csr", ".key" and ".cer" files; other files stay.
  void clearAllCer(const std::string& userID);

  // Blowfish text encipherment under a key of 1 to 56 bytes (ECB, blank
  // padding, upper-case hexadecimal) and back, the pad blanks kept; another
  // key, or hexadecimal that is not whole blocks, gives "".
  static std::string encodeWithBlowFish(std::string_view text, std::string_view key);
  static std::string decodeWithBlowFish(std::string_view hex, std::string_view key);

  // The text without any white-space or line-break character.
  static std::string removeNewLine(std::string_view text);

  // A user id that names one folder directly under Documents: not empty,
  // not "." or "..", no "/" or "\", no control characters, at most 255 bytes.
  static bool isPlainUserID(std::string_view userID);

 private:
  VXCertLib() = default;
};
