/*
 * Checks the device settings, the vendor identifier and the choice of the primary network
 * interface. The settings live in one process-wide object, so the fixture resets them after each
 * test. The interface rules are tested on made-up lists passed through setInterfaceSource(), while
 * one test reads the real host, where it can assume little more than a loopback interface.
 */
#include "platform/foundation/Device.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Regex.h"
#include "platform/testing/TestHome.h"

namespace pf::Device {
namespace device_test {

class DeviceTest : public ::testing::Test {
 protected:
  void TearDown() override { reset(); }
};

NetworkInterface iface(std::string name, bool up, bool mac, std::vector<std::string> ipv4, bool loopback = false) {
  NetworkInterface i;
  i.name = std::move(name);
  i.up = up;
  i.loopback = loopback;
  // The last byte is the length of the name (4 for eth0), so these addresses are not unique across
  // interfaces.
  if (mac) i.mac = std::array<uint8_t, 6>{0x02, 0xFC, 0, 0, 0, static_cast<uint8_t>(i.name.size())};
  i.ipv4 = std::move(ipv4);
  return i;
}

TEST_F(DeviceTest, PhoneDefaultsCanBeChangedAndReset) {
  EXPECT_EQ(systemVersion(), "7.0");
  EXPECT_EQ(screenSize(), (ScreenSize{320, 480}));
  EXPECT_EQ(screenScale(), 2);
  EXPECT_FALSE(model().empty());
  EXPECT_EQ(interfaceIdiom(), 0) << "a phone";

  setSystemVersion("6.1.3");
  setInterfaceIdiom(1);
  setScreen({320, 568}, 2);
  setModel("test phone");
  EXPECT_EQ(systemVersion(), "6.1.3");
  EXPECT_EQ(screenSize().height, 568);
  EXPECT_EQ(model(), "test phone");
  EXPECT_EQ(interfaceIdiom(), 1);

  reset();
  EXPECT_EQ(interfaceIdiom(), 0);
  EXPECT_EQ(systemVersion(), "7.0");
  EXPECT_EQ(screenSize().height, 480);
}

TEST_F(DeviceTest, VendorIdentifierIsAStableUuidPerHome) {
  std::string id = vendorIdentifier();
  // The fixed 4 and the [89AB] are the version and variant digits that newUuid() forces into
  // place.
  EXPECT_TRUE(Regex::matches("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}", id)) << id;
  EXPECT_EQ(vendorIdentifier(), id);

  std::string first = Folders::home();
  std::string other = testing::makeTempHome();
  Folders::setHome(other);
  // The cache remembers one home at a time, so this call works on the new home's file, and the
  // return to the first home below has to go back to the file there.
  std::string otherId = vendorIdentifier();
  EXPECT_NE(otherId, id);
  Folders::setHome(first);
  EXPECT_EQ(vendorIdentifier(), id);  // read back from the first home

  // A damaged file gets a new identifier instead of a broken one.
  Folders::setHome(other);
  // The call before this one cached the first home's identifier. Had it been made for this home,
  // the cached text would be returned and the damage never read.
  ASSERT_TRUE(files::atomicWrite(files::join(Folders::library(), "vendor-identifier"), "garbage"));
  std::string renewed = vendorIdentifier();
  EXPECT_EQ(renewed.size(), 36u);
  EXPECT_NE(renewed, "garbage");
  Folders::setHome(first);
  files::remove(other);
}

TEST_F(DeviceTest, En0StandsForThePrimaryInterface) {
  // In the first row en0 is down and has no IPv4 address, yet wins over a complete eth0, as an
  // exact name comes before the rules. In the second, ifb0 and docker0 stand ahead of eth0 to show
  // that list order does not beat a better rule.
  struct Case {
    const char* what;
    std::vector<NetworkInterface> list;
    std::optional<std::string> en0;
  } cases[] = {
      {"a real en0 wins", {iface("eth0", true, true, {"10.0.0.2"}), iface("en0", false, true, {})}, "en0"},
      {"up with IPv4 first",
       {iface("lo", true, true, {"127.0.0.1"}, true), iface("ifb0", false, true, {}), iface("docker0", true, true, {}),
        iface("eth0", true, true, {"192.0.2.7"})},
       "eth0"},
      {"then up with a hardware address",
       {iface("lo", true, true, {"127.0.0.1"}, true), iface("ifb0", false, true, {}), iface("eth1", true, true, {})},
       "eth1"},
      {"then any hardware address", {iface("tun0", true, false, {}), iface("ifb0", false, true, {})}, "ifb0"},
      {"never loopback", {iface("lo", true, true, {"127.0.0.1"}, true)}, std::nullopt},
      {"nothing at all", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto list = c.list;
    setInterfaceSource([list] { return list; });
    auto found = interfaceNamed("en0");
    ASSERT_EQ(found.has_value(), c.en0.has_value()) << c.what;
    if (found) {
      EXPECT_EQ(found->name, *c.en0) << c.what;
    }
  }
  setInterfaceSource([] { return std::vector<NetworkInterface>{iface("eth0", true, true, {"192.0.2.7"})}; });
  EXPECT_EQ(interfaceNamed("eth0")->ipv4, std::vector<std::string>{"192.0.2.7"});
  EXPECT_FALSE(interfaceNamed("wlan0").has_value());  // only en0 is mapped
}

TEST_F(DeviceTest, ReadsTheHostsInterfaces) {
  auto all = interfaces();
  auto lo = std::find_if(all.begin(), all.end(), [](const NetworkInterface& i) { return i.loopback; });
  ASSERT_NE(lo, all.end()) << "no loopback interface";
  EXPECT_TRUE(lo->up);
  EXPECT_NE(std::find(lo->ipv4.begin(), lo->ipv4.end(), "127.0.0.1"), lo->ipv4.end());
  // A host may have nothing but loopback, so finding no en0 is accepted.
  if (auto en0 = interfaceNamed("en0")) {
    EXPECT_FALSE(en0->loopback);
  }
}

}  // namespace device_test
}  // namespace pf::Device
