/*
 * Checks UIDeviceCustom against a device whose version and interface list the tests set through
 * pf::Device. The fixture undoes these settings after each test, and the `interface` helper builds
 * the list entries.
 */
#include "Classes/AppEgine/Core/Other/UIDeviceCustom.h"

#include <gtest/gtest.h>

#include "platform/foundation/Device.h"

namespace ui_device_custom_test {

class UIDeviceCustomTest : public ::testing::Test {
 protected:
  // The settings live in pf::Device, outside the fixture object, so without the reset they would
  // carry over into the next test.
  void TearDown() override { pf::Device::reset(); }
};

TEST_F(UIDeviceCustomTest, SystemVersionAsOneNumber) {
  struct Case {
    const char* version;
    uint32_t id;
  };
  // In "7.x.2" the middle part reads 0 but the third still counts: 7 x 10000 + 0 x 100 + 2 =
  // 70002. In "7.1beta.3" the digits before the letters are kept.
  const Case cases[] = {
      {"6.1.3", 60103},   {"7.0", 70000},     {"7.1", 70100},   {"7", 70000},         {"", 0},
      {"8.4.1.9", 80401}, {"10.3.4", 100304}, {"7.x.2", 70002}, {"7.1beta.3", 70103}, {"beta", 0},
  };
  for (const auto& c : cases) {
    pf::Device::setSystemVersion(c.version);
    EXPECT_EQ(UIDeviceCustom::systemVersionID(), c.id) << c.version;
  }
}

pf::Device::NetworkInterface interface(const char* name, bool loopback, std::vector<std::string> ipv4,
                                       std::optional<std::array<uint8_t, 6>> mac = std::nullopt) {
  pf::Device::NetworkInterface i;
  i.name = name;
  i.loopback = loopback;
  i.up = true;
  i.ipv4 = std::move(ipv4);
  i.mac = mac;
  return i;
}

TEST_F(UIDeviceCustomTest, AddressesFromTheInterfaceList) {
  // Two entries that must be passed over come before "en0": a loopback, and one without an IPv4
  // address. Of the two addresses on "en0" the first is expected.
  pf::Device::setInterfaceSource([] {
    return std::vector<pf::Device::NetworkInterface>{
        interface("lo", true, {"127.0.0.1"}),
        interface("docker0", false, {}),
        interface("en0", false, {"192.168.1.23", "10.0.0.2"}, std::array<uint8_t, 6>{0x0A, 0x1b, 0, 0xff, 0x3c, 0x9d}),
    };
  });
  EXPECT_EQ(UIDeviceCustom::macAddress(), "0A:1B:00:FF:3C:9D");
  EXPECT_EQ(UIDeviceCustom::localIPAddress(), "192.168.1.23");

  pf::Device::setInterfaceSource(
      [] { return std::vector<pf::Device::NetworkInterface>{interface("lo", true, {"127.0.0.1"}, std::nullopt)}; });
  EXPECT_EQ(UIDeviceCustom::macAddress(), std::nullopt);
  EXPECT_EQ(UIDeviceCustom::localIPAddress(), std::nullopt);

  pf::Device::setInterfaceSource([] { return std::vector<pf::Device::NetworkInterface>{}; });
  EXPECT_EQ(UIDeviceCustom::macAddress(), std::nullopt);
  EXPECT_EQ(UIDeviceCustom::localIPAddress(), std::nullopt);
}

}  // namespace ui_device_custom_test
