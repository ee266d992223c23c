/*
 * Turns page commands into calls on the shared certificate component and its results into answers.
 * Each constructor registers one action; its handler reads the command's values, calls the
 * component for the given user id and sends one result to the command's callback id, except
 * clearing, which sends none. The actions build on each other through the user's stored files: a
 * request leaves the key that an import must match, and signing needs both.
 */
#include "web/CertPlugins.h"

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Log.h"
#include "web/cert/VXCertLib.h"

namespace {

using CertStatus = WebShellPluginResult::Status;

// Adds the entries in order and stops at the first one the page left out.
nlohmann::json answerUntilAbsent(const std::vector<std::pair<const char*, nlohmann::json>>& entries) {
  nlohmann::json answer = nlohmann::json::object();
  for (const auto& [key, value] : entries) {
    // A null drops its own entry and all later ones, so the order of the list matters: without
    // "rodam" the creation answer is just "code" and "pkcs10".
    if (value.is_null()) break;
    answer[key] = value;
  }
  return answer;
}

// The page's value as text, or null when it left the key out.
nlohmann::json textOrAbsent(const WebShellCommand& c, const std::string& key) {
  // text() turns a missing key into "", which would not end the answer; null does.
  return c.value(key).is_null() ? nlohmann::json() : nlohmann::json(c.text(key));
}

}  // namespace

CreateKeyPlugin::CreateKeyPlugin() {
  action("createKeyPlugin", [this](const WebShellCommand& c) {
    pf::log("开始创建私钥以及CSR");
    // A missing "rodam" counts as "" here, so the code is always present, even when "r" is left
    // out of the answer.
    const std::string code = EncryptHelper::MD5Encode(c.text("rodam"), c.text("key"));
    std::string pkcs10;
    const std::string user = c.text("userId");
    // pkcs10 is filled by the call and used only after kCreateOK.
    if (const int32_t made = VXCertLib::share()->createPKCS10(pkcs10, kPassword, user); made != VXCertLib::kCreateOK) {
      pf::log("----------------创建证书请求失败-----------------");
      // The page is told why.
      const std::string why = VXCertLib::isPlainUserID(user) ? CreateKeyPlugin::failure(made) : kRefusedUser;
      sendPluginResult(WebShellPluginResult::resultWithStatus(CertStatus::Error, why), c.callbackId);
      return;
    }
    sendPluginResult(
        WebShellPluginResult::resultWithStatus(
            CertStatus::OK, answerUntilAbsent({{"code", code}, {"pkcs10", pkcs10}, {"r", textOrAbsent(c, "rodam")}})),
        c.callbackId);
  });
}

std::string CreateKeyPlugin::failure(int32_t code) {
  switch (code) {
    case VXCertLib::kCreateMakeFailed:
      return "私钥或证书请求生成失败";
    case VXCertLib::kCreateSaveFailed:
      return "私钥或证书请求无法保存";
    // Also takes kCreateReadBackFailed, for example when a plain file stands where the user's
    // folder should be.
    default:
      return "证书文件无法创建或证书请求无法读回";
  }
}

std::string InitZsPlugin::failure(int32_t code) {
  switch (code) {
    case VXCertLib::kImportNoContent:
      return "没有证书内容";
    case VXCertLib::kImportNotCertificate:
      return "内容不是证书或证书包";
    case VXCertLib::kImportNoKey:
      return "本机没有该证书的私钥，请重新生成证书请求";
    default:
      return "证书链不完整或无法保存";
  }
}

InitZsPlugin::InitZsPlugin() {
  action("initZsPlugin", [this](const WebShellCommand& c) {
    const nlohmann::json content = c.value("content");
    // Keeps missing content apart from empty text; the import reports the missing one as
    // kImportNoContent.
    const std::optional<std::string> text = content.is_null() ? std::nullopt : std::optional(c.text("content"));
    const int32_t code = VXCertLib::share()->importCert(text, c.text("userId"));
    pf::log(pf::format("安装证书结果------%d", code));
    if (code == VXCertLib::kImportOK) {
      sendPluginResult(WebShellPluginResult::resultWithStatus(CertStatus::OK, "OK"), c.callbackId);
    } else {
      sendPluginResult(WebShellPluginResult::resultWithStatus(CertStatus::Error, InitZsPlugin::failure(code)),
                       c.callbackId);
    }
  });
}

SignPlugin::SignPlugin() {
  action("signPlugin", [this](const WebShellCommand& c) {
    pf::log("对内容进行签名");
    auto signature = VXCertLib::share()->sign(c.text("content"), 2, c.text("userId"));
    if (!signature) {
      sendPluginResult(WebShellPluginResult::resultWithStatus(CertStatus::Error, kNoCertificate), c.callbackId);
      return;
    }
    // "medid" is passed on as the raw value, so a number stays a number: 17 comes back as 17, not
    // "17".
    sendPluginResult(WebShellPluginResult::resultWithStatus(
                         CertStatus::OK, answerUntilAbsent({{"ciphertext", *signature}, {"medid", c.value("medid")}})),
                     c.callbackId);
  });
}

ClearZsPlugin::ClearZsPlugin() {
  // Captures nothing, since no result is sent.
  action("clearZsPlugin", [](const WebShellCommand& c) {
    pf::log("清理证书");
    VXCertLib::share()->clearAllCer(c.text("userId"));
  });
}
