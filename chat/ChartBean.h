#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "chat/MainContentDelegate.h"
#include "platform/ui/View.h"

// One chat message as the chat views show it. The chat data store makes
// these from stored messages and asks each for its bubble; the bubble
// itself is drawn by the chat screens, which install the builder when they
// start (the data side cannot reach the views above it).
class ChartBean {
 public:
  // Builds the bubble view of a message for its sender and room flag.
  using BubbleBuilder = std::function<std::shared_ptr<pf::View>(ChartBean&, const std::string& userId, bool isRoom)>;
  static void setBubbleBuilder(BubbleBuilder builder);
  // Builds the tablet bubble of a message.
  using IpadBubbleBuilder = std::function<std::shared_ptr<pf::View>(ChartBean&)>;
  static void setIpadBubbleBuilder(IpadBubbleBuilder builder);

  // The local time now, "yyyy-MM-dd HH:mm:ss".
  static std::string getCurrentTime();

  // The bubble for the sender's id kept in cellView; without a builder
  // cellView stays empty.
  void createBubbleViewUserId(const std::string& userId, bool isRoom);
  // The same, then the content delegate.
  void createBubbleViewUserId(const std::string& userId, bool isRoom, std::weak_ptr<MainContentDelegate> delegate);
  // The tablet bubble kept in cellView; without a builder cellView stays
  // empty.
  void createBubbleView_ipad();
  // A new empty view (the argument is not looked at).
  static std::shared_ptr<pf::View> createDetailView(const nlohmann::json& ignored = nullptr);

  std::string speakerName;
  std::string hapTime;      // "yyyy-MM-dd HH:mm:ss"
  std::string spk_content;  // the text with its chat markup
  bool isSelf = false;      // sent by the signed-in user
  // Extra message data; "sourceId" and "targetId" are read when the
  // message is stored.
  nlohmann::json extData = nlohmann::json::object();
  std::shared_ptr<pf::View> cellView;
  std::shared_ptr<pf::View> detailView;
  std::string name;
  std::weak_ptr<MainContentDelegate> mainContentDelegate;
};

using ChartBeanList = std::vector<std::shared_ptr<ChartBean>>;
