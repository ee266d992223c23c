#pragma once

#include <cstdint>
#include <string>

class NetController;

// What the sample network controller reports; every operation is optional.
// The controller passed along may be null when a report is made by hand.
class NetControllerDelegate {
 public:
  virtual ~NetControllerDelegate() = default;
  virtual void netControllerLoginError(NetController* /*controller*/, const std::string& /*error*/) {}
  virtual void netControllerLoginResult(NetController* /*controller*/, const std::string& /*reply*/) {}
  virtual void netControllerUserInfoError(NetController* /*controller*/, const std::string& /*error*/,
                                          uint64_t /*userId*/) {}
  virtual void netControllerUserInfoResult(NetController* /*controller*/, const std::string& /*reply*/,
                                           uint64_t /*userId*/) {}
  virtual void netControllerDownloadFileError(NetController* /*controller*/, const std::string& /*error*/,
                                              const std::string& /*path*/, const std::string& /*url*/) {}
  virtual void netControllerDownloadFileSuccessWith(NetController* /*controller*/, const std::string& /*path*/,
                                                    const std::string& /*url*/) {}
};
