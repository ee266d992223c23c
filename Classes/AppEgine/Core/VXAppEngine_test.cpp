/*
 * Checks the node registry through the shared engine: registering, refusing a second time,
 * clearing by class and removing one node. The shared engine is reset at both ends so that no
 * nodes pass between tests.
 */
#include "Classes/AppEgine/Core/VXAppEngine.h"

#include <gtest/gtest.h>

namespace vx_app_engine_test {

struct Screen : VXAppEngine::Node {};
struct DetailScreen : Screen {};
struct Service : VXAppEngine::Node {};

TEST(VXAppEngineTest, RegistersEachNodeOnceAndClearsByClassWithSubclasses) {
  VXAppEngine::resetSharedInstance();
  auto engine = VXAppEngine::sharedInstance();
  EXPECT_EQ(engine, VXAppEngine::sharedInstance());
  EXPECT_EQ(engine->VXDataManager(), "");

  auto a = std::make_shared<Screen>();
  auto b = std::make_shared<DetailScreen>();
  auto c = std::make_shared<Service>();
  auto d = std::make_shared<Screen>();
  EXPECT_TRUE(engine->registToController(a));
  EXPECT_FALSE(engine->registToController(a));
  // The list is typed by the base pointer, so nodes of three different classes can go through one
  // loop.
  for (auto& node : std::vector<VXAppEngine::NodePtr>{b, c, d}) EXPECT_TRUE(engine->registToController(node));
  EXPECT_EQ(engine->VXNodes().size(), 4u);

  // a and b lie next to each other: both go, as does d after the service.
  engine->clearNodesByClass<Screen>();
  // c alone remains, since Service does not derive from Screen while DetailScreen does.
  EXPECT_EQ(engine->VXNodes(), std::vector<VXAppEngine::NodePtr>{c});
  engine->unRegistFromController(c);
  EXPECT_TRUE(engine->VXNodes().empty());
  VXAppEngine::resetSharedInstance();
}

}  // namespace vx_app_engine_test
