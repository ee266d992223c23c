#pragma once

#include <cstdint>
#include <string>

#include "web/shell/WebShellPlugin.h"

// The shell plug-ins that give the account-opening pages the user's
// certificate: make a key and request, install the issued certificate,
// sign a text, remove the files. All go through VXCertLib::share(). Answer
// dictionaries are built in a fixed order and end at the first value the
// page left out.

// {"code", "pkcs10", "r"}, or ERROR with why when no request was made (a
// user id that is no plain name: kRefusedUser).
class CreateKeyPlugin : public WebShellPlugin {
 public:
  static constexpr const char* kPassword = "908172";
  static constexpr const char* kRefusedUser = "用户号无效，未生成证书请求";
  CreateKeyPlugin();
  // The answer's text for a request result other than OK.
  static std::string failure(int32_t code);
};

// "OK" when the certificate was stored as a whole chain; otherwise ERROR
// with why (no content, not a certificate, or a bundle that does not chain
// and so was not stored), never an empty success.
class InitZsPlugin : public WebShellPlugin {
 public:
  InitZsPlugin();
  // The answer's text for an import result other than OK.
  static std::string failure(int32_t code);
};

// {"ciphertext", "medid" as the page gave it}, or ERROR with kNoCertificate
// when the user has no usable certificate and key.
class SignPlugin : public WebShellPlugin {
 public:
  static constexpr const char* kNoCertificate = "没有可用的证书，请先安装证书";
  SignPlugin();
};

// Removes the user's certificate files; never answers.
class ClearZsPlugin : public WebShellPlugin {
 public:
  ClearZsPlugin();
};
