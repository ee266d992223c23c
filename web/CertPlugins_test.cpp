/*
 * Sends the certificate commands through the shell as a page would and compares the complete
 * callback scripts, then examines the stored files and signatures with OpenSSL, independently of
 * the component. The fixture plays the issuer: enrol() makes a request, reads it back from the
 * user's folder and lets a test CA certify its public key. The tests bundle that certificate with
 * the CA's own, install it and sign. The order is fixed, because a new request replaces the key
 * and so ends the use of an earlier certificate.
 */
#include "web/CertPlugins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Files.h"
#include "web/WebTestKit.h"
#include "web/cert/CertTestKit.h"
#include "web/cert/VXCertLib.h"

namespace cert_plugins_test {

using Status = WebShellPluginResult::Status;
using ::testing::HasSubstr;
namespace files = pf::files;

class CertPlugins : public webtest::ShellFixture {
 protected:
  std::string file(const std::string& user, const std::string& name) const {
    // Each user has a folder of that name under the documents folder.
    return files::join(files::join(pf::Folders::documents(), user), name);
  }
  // The request body the component keeps in "client.csr".
  std::string storedRequest(const std::string& user) const {
    // The markers below are written without spaces because removeNewLine() takes out spaces as
    // well as line breaks. A missing file reads as "" and fails the marker check, so the result is
    // "".
    std::string body = VXCertLib::removeNewLine(files::read(file(user, "client.csr")).value_or(""));
    const std::string begin = "-----BEGINCERTIFICATEREQUEST-----", end = "-----ENDCERTIFICATEREQUEST-----";
    if (!body.starts_with(begin) || !body.ends_with(end)) return "";
    return body.substr(begin.size(), body.size() - begin.size() - end.size());
  }
  // A PEM file of the Base64 body under the type, in 64-character lines.
  std::string writePem(const std::string& name, const std::string& type, const std::string& base64) const {
    std::string pem = "-----BEGIN " + type + "-----\n";
    // substr() stops at the end of the text, so the last line may be shorter: 150 characters give
    // lines of 64, 64 and 22.
    for (size_t i = 0; i < base64.size(); i += 64) pem += base64.substr(i, 64) + "\n";
    pem += "-----END " + type + "-----\n";
    const std::string path = files::join(pf::Folders::tmp(), name);
    EXPECT_TRUE(files::atomicWrite(path, pem));
    return path;
  }
  ossl::X509Req request(const std::string& pkcs10) const {
    const std::string der = certtest::unbase64(pkcs10);
    // d2i_X509_REQ moves the pointer it is given, hence a separate one. It returns null for bytes
    // that are no request, including none at all, and the wrapper owns whatever it returns.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    return ossl::X509Req(d2i_X509_REQ(nullptr, &p, static_cast<long>(der.size())));
  }
  // Creates a key and has the test CA issue the certificate for it; none
  // when the stored request does not read (check it with ASSERT_TRUE).
  ossl::X509Ptr enrol(const std::string& user, const certtest::TestCA& ca) {
    // The answer is not checked here. A failed creation shows as a request that does not read, and
    // so as a null certificate.
    run("CreateKey", "createKeyPlugin", {{"rodam", "1"}, {"key", "k"}, {"userId", user}});
    ossl::X509Req req = request(storedRequest(user));
    if (!req) return nullptr;
    // The public key is borrowed from the request, which must stay alive until the certificate is
    // made.
    return ca.leaf(X509_REQ_get0_pubkey(req.get()));
  }
};

TEST_F(CertPlugins, EachCreationAnswersARequestOpensslAcceptsAndKeepsItsKey) {
  const std::string code = EncryptHelper::MD5Encode("8231", "secret");
  std::vector<std::string> requests;
  // Two rounds for the same user, because the second must replace the first one's key, request and
  // certificate.
  for (int i = 0; i < 2; ++i) {
    const std::string script =
        run("CreateKey", "createKeyPlugin", {{"rodam", "8231"}, {"key", "secret"}, {"userId", "carol"}});
    // Read straight after the command, since the next round overwrites the stored request.
    requests.push_back(storedRequest("carol"));
    ASSERT_FALSE(requests.back().empty());
    EXPECT_EQ(script, answer(withStatus(Status::OK, {{"code", code}, {"pkcs10", requests.back()}, {"r", "8231"}})));
    // The request is signed with its own key, and -verify checks that signature. Each round has
    // its own file name, as req1.pem is needed again below.
    auto verify =
        certtest::run("openssl req -verify -noout -in '" +
                      writePem("req" + std::to_string(i) + ".pem", "CERTIFICATE REQUEST", requests.back()) + "'");
    EXPECT_EQ(verify.status, 0) << verify.output;
    EXPECT_THAT(verify.output, HasSubstr("verify OK"));
    if (i == 0) {
      // A certificate of the first key goes with the second creation.
      ASSERT_TRUE(files::atomicWrite(file("carol", "cert00.cer"), "issued for the first key"));
    }
  }
  EXPECT_TRUE(logged("开始创建私钥以及CSR"));
  // The input was the same both times, so different requests show that a new key was made.
  EXPECT_NE(requests[0], requests[1]);
  EXPECT_FALSE(files::exists(file("carol", "cert00.cer")));
  // The key on file is the second request's.
  auto keyPub = certtest::run("openssl pkey -pubout -in '" + file("carol", "pri.key") + "'");
  // Both commands print the public key as PEM, so equal output means the stored private key
  // belongs to the second request and not to the first.
  auto reqPub = certtest::run("openssl req -pubkey -noout -in '" + files::join(pf::Folders::tmp(), "req1.pem") + "'");
  ASSERT_EQ(keyPub.status, 0) << keyPub.output;
  EXPECT_EQ(keyPub.output, reqPub.output);

  // The answer ends at the first value the page left out.
  const std::string script = run("CreateKey", "createKeyPlugin", {{"key", "secret"}, {"userId", "carol"}});
  EXPECT_EQ(script, answer(withStatus(Status::OK, {{"code", EncryptHelper::MD5Encode("", "secret")},
                                                   {"pkcs10", storedRequest("carol")}})));
  // A request that is not made answers why: a user id that is no plain
  // name (nothing is made), or a user's folder that cannot be made.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(pf::Folders::documents(), "erin"), "a file, not a folder"));
  // "erin" is a plain name, so it passes the name check and fails later, because a file stands
  // where the folder should be. That is why its text differs from the others.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"../carol", CreateKeyPlugin::kRefusedUser},
      {"", CreateKeyPlugin::kRefusedUser},
      {"..", CreateKeyPlugin::kRefusedUser},
      {"a/b", CreateKeyPlugin::kRefusedUser},
      {"a\\b", CreateKeyPlugin::kRefusedUser},
      {"x\ny", CreateKeyPlugin::kRefusedUser},
      {std::string(256, 'u'), CreateKeyPlugin::kRefusedUser},
      {"erin", CreateKeyPlugin::failure(VXCertLib::kCreateReadBackFailed)},
  };
  for (const auto& [user, why] : refused) {
    EXPECT_EQ(run("CreateKey", "createKeyPlugin", {{"rodam", "1"}, {"key", "k"}, {"userId", user}}),
              answer(withStatus(Status::Error, why)))
        << user;
  }
  // This is where "../carol", taken from the documents folder, would have led.
  EXPECT_FALSE(pf::files::exists(pf::files::join(pf::Folders::home(), "carol")));
  EXPECT_TRUE(logged("----------------创建证书请求失败-----------------"));
}

// A failed install answers ERROR with why, never an empty success.
TEST_F(CertPlugins, InstallAnswersOKOnlyForAStoredChainAndOtherwiseWhyNot) {
  // The second CA supplies an intermediate that did not issue the leaf, so the bundle holds real
  // certificates that do not form a chain.
  certtest::TestCA ca, otherCa("Other");
  ossl::X509Ptr leaf = enrol("dave", ca);
  ASSERT_TRUE(leaf) << "the stored request does not read";
  struct Case {
    const char* name;
    nlohmann::json content;
    Status status;
    const char* answer;
  };
  // The failing contents come first and the good one last. That the last succeeds also shows that
  // the refused imports left the key in place.
  const std::vector<Case> cases = {
      {"no content", nullptr, Status::Error, "没有证书内容"},
      {"garbage", "bm90IGEgY2VydGlmaWNhdGU=", Status::Error, "内容不是证书或证书包"},
      // Not stored, so not reported as installed.
      {"a bundle that does not chain", certtest::base64(certtest::bundle({leaf.get(), otherCa.intermediate.get()})),
       Status::Error, "证书链不完整或无法保存"},
      {"the test CA's chain", certtest::base64(certtest::bundle({leaf.get(), ca.intermediate.get(), ca.root.get()})),
       Status::OK, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json args = {{"userId", "dave"}};
    // Null in the table means the page leaves the key out, which is not the same as sending an
    // empty text.
    if (!c.content.is_null()) args["content"] = c.content;
    EXPECT_EQ(run("InitZs", "initZsPlugin", args), answer(withStatus(c.status, c.answer)));
  }
  EXPECT_TRUE(logged("安装证书结果------99"));
  // Six dashes belong to the log text and the seventh is the sign of the code -2.
  EXPECT_TRUE(logged("安装证书结果-------2"));
  EXPECT_TRUE(logged("安装证书结果------0"));
  // Only the user's own certificate is in cert00.cer, as PEM, not the bundle that was sent.
  EXPECT_EQ(files::read(file("dave", "cert00.cer")), certtest::pem(leaf.get()));

  // After a clear the key is gone: the same certificate could never sign,
  // so it is not installed again.
  run("ClearZs", "clearZsPlugin", {{"userId", "dave"}});
  // The same bundle was accepted above, so only the missing key can be the reason now.
  EXPECT_EQ(run("InitZs", "initZsPlugin",
                {{"userId", "dave"},
                 {"content", certtest::base64(certtest::bundle({leaf.get(), ca.intermediate.get(), ca.root.get()}))}}),
            answer(withStatus(Status::Error, "本机没有该证书的私钥，请重新生成证书请求")));
  EXPECT_FALSE(files::exists(file("dave", "cert00.cer")));
  EXPECT_EQ(run("Sign", "signPlugin", {{"content", "x"}, {"userId", "dave"}}),
            answer(withStatus(Status::Error, SignPlugin::kNoCertificate)));
}

TEST_F(CertPlugins, SignAnswersAVerifiableSignatureBesideTheRequestsId) {
  // Nothing is installed yet. The error carries only its text, without the "medid" that was sent.
  EXPECT_EQ(run("Sign", "signPlugin", {{"medid", "m1"}, {"content", "x"}, {"userId", "erin"}}),
            answer(withStatus(Status::Error, SignPlugin::kNoCertificate)));

  certtest::TestCA ca;
  ossl::X509Ptr leaf = enrol("erin", ca);
  ASSERT_TRUE(leaf) << "the stored request does not read";
  ASSERT_EQ(run("InitZs", "initZsPlugin",
                {{"userId", "erin"},
                 {"content", certtest::base64(certtest::bundle({leaf.get(), ca.intermediate.get(), ca.root.get()}))}}),
            answer(withStatus(Status::OK, "OK")));
  const std::string content = "{\"fund_account\":\"100200\",\"amount\":\"1000\"}";
  // Signed directly with the arguments the plug-in uses, to have the text to expect. This works
  // only while signing the same content twice gives the same bytes.
  auto signature = VXCertLib::share()->sign(content, 2, "erin");
  ASSERT_TRUE(signature);
  // A number, to show that the id keeps its type. Without an id, as in the next call, the answer
  // is the ciphertext alone.
  EXPECT_EQ(run("Sign", "signPlugin", {{"medid", 17}, {"content", content}, {"userId", "erin"}}),
            answer(withStatus(Status::OK, {{"ciphertext", *signature}, {"medid", 17}})));
  EXPECT_EQ(run("Sign", "signPlugin", {{"content", content}, {"userId", "erin"}}),
            answer(withStatus(Status::OK, {{"ciphertext", *signature}})));
  EXPECT_TRUE(logged("对内容进行签名"));

  const std::string tmp = pf::Folders::tmp();
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "sig.der"), certtest::unbase64(*signature)));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "content.txt"), content));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "ca.pem"),
                                 certtest::pem(ca.intermediate.get()) + certtest::pem(ca.root.get())));
  // The content is handed over in a file beside the signature, and -binary keeps OpenSSL from
  // converting its line ends. The chain is checked up to the test CA's root in ca.pem.
  auto verify =
      certtest::run("openssl cms -verify -binary -inform DER -in '" + files::join(tmp, "sig.der") + "' -CAfile '" +
                    files::join(tmp, "ca.pem") + "' -out /dev/null -content '" + files::join(tmp, "content.txt") + "'");
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_THAT(verify.output, HasSubstr("Verification successful"));

  // Cleared: no answer, no files, nothing to sign with.
  ASSERT_TRUE(files::atomicWrite(file("erin", "notes.txt"), "kept"));
  // run() gives "" when no callback script was sent.
  EXPECT_EQ(run("ClearZs", "clearZsPlugin", {{"userId", "erin"}}), "");
  EXPECT_TRUE(logged("清理证书"));
  for (const char* name : {"pri.key", "client.csr", "cert00.cer", "cert01.cer", "cert02.cer"}) {
    EXPECT_FALSE(files::exists(file("erin", name))) << name;
  }
  // Clearing removes the component's own files by name and leaves other files in the user's folder
  // alone.
  EXPECT_TRUE(files::exists(file("erin", "notes.txt")));
  EXPECT_EQ(run("Sign", "signPlugin", {{"medid", "m2"}, {"content", content}, {"userId", "erin"}}),
            answer(withStatus(Status::Error, SignPlugin::kNoCertificate)));
}

// The page's certificate state (the file check for "certificate") answers
// what signing does: an installed certificate until a new request
// replaces its key, or its file is cut short.
TEST_F(CertPlugins, TheCertificateStateAnswersWhatSigningDoes) {
  certtest::TestCA ca;
  struct Case {
    const char* name;
    std::function<void()> change;  // after the install
    bool usable;
  };
  // Each case enrols and installs afresh, so what one case changes does not reach the next.
  const Case cases[] = {
      {"installed", [] {}, true},
      {"a second request",
       [&] {
         // The certificate was issued for the key that this request replaces.
         run("CreateKey", "createKeyPlugin", {{"rodam", "1"}, {"key", "k"}, {"userId", "frank"}});
       },
       false},
      {"the certificate cut short",
       [&] {
         const std::string pem = files::read(file("frank", "cert00.cer")).value_or("");
         // A fatal assertion here leaves only the lambda, so the case would go on and fail in the
         // checks after the change.
         ASSERT_TRUE(files::atomicWrite(file("frank", "cert00.cer"), pem.substr(0, pem.size() / 2)));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ossl::X509Ptr leaf = enrol("frank", ca);
    ASSERT_TRUE(leaf) << "the stored request does not read";
    ASSERT_EQ(
        run("InitZs", "initZsPlugin",
            {{"userId", "frank"},
             {"content", certtest::base64(certtest::bundle({leaf.get(), ca.intermediate.get(), ca.root.get()}))}}),
        answer(withStatus(Status::OK, "OK")));
    c.change();
    // The check answers OK either way; an unusable certificate shows as an empty "mediaId", not as
    // an error.
    EXPECT_EQ(run("FileIsExists", "fileIsExistsPlugin", {{"userId", "frank"}, {"mediaid", "certificate"}}),
              answer(withStatus(Status::OK, {{"mediaId", c.usable ? "certificate" : ""}})));
    const std::string signature = run("Sign", "signPlugin", {{"content", "x"}, {"userId", "frank"}});
    // Compares two truth values: signing must give exactly the no-certificate error when the state
    // says unusable, and something else when it says usable.
    EXPECT_EQ(signature == answer(withStatus(Status::Error, SignPlugin::kNoCertificate)), !c.usable) << signature;
  }
}

}  // namespace cert_plugins_test
