#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The stand-in for the firm's certification service ("/servlet/json",
// function number in "funcNo"): a small certification authority, made
// afresh when the server starts (its own root, valid for ten years).
//   501560 issue (user_id, pkcs10: the Base64 body of a PKCS#10 request, as
//          the certificate plug-in makes it) → "cert": the Base64 of a DER
//          signed PKCS#7 bundle of the customer's certificate and the root,
//          the form the install plug-in reads. The certificate is the
//          request's key named after the customer (CN = user id), for
//          signing, valid for a year.
//   501561 verify (user_id, content, signature: the Base64 of a DER
//          detached PKCS#7 signature over the content's UTF-8 bytes) →
//          "verified" "1" and "signer", when a certificate of this
//          authority issued to the customer made it.
// Requests that are no request, do not carry their key's signature, or
// signatures that do not verify, answer an error envelope
// ("-501560" / "-501561" with the reason). Thread-safe.
class CertAuthorityServlet {
 public:
  static constexpr const char* kHost = "ca.juyue-sec.example";
  static constexpr const char* kPath = "/servlet/json";
  static constexpr const char* kUrl = "http://ca.juyue-sec.example/servlet/json";

  static void start(DemoEnvironment& environment);
  static std::shared_ptr<CertAuthorityServlet> install(DemoHttpServer& server);

  CertAuthorityServlet();
  ~CertAuthorityServlet();

  // The root certificate in PEM, for those who check what it issued.
  std::string rootPem() const;

  DemoReply issue(const DemoRequest& request);
  DemoReply verify(const DemoRequest& request);

 private:
  struct Authority;
  std::unique_ptr<Authority> authority_;
  mutable std::mutex mutex_;
};

}  // namespace demo
