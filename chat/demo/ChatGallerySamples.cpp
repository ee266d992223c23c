/*
 * Fills the chat store with a sample user, one contact, file records and a short conversation,
 * which the gallery's pages then read back. seed() sets the user and contact on each call but
 * writes files and messages only while the conversation is empty. announceLaterImage() adds one
 * more image record afterwards and posts a notice about it.
 */
#include "chat/demo/ChatGallerySamples.h"

#include <memory>
#include <vector>

#include "chat/ChartBean.h"
#include "chat/FileRecBean.h"
#include "chat/GroupUser.h"
#include "chat/IMDataManager.h"
#include "chat/screens/IMRecImgCtl.h"
#include "platform/foundation/NotificationCenter.h"
#include "quotes/data/IMController.h"

namespace ChatGallerySamples {

namespace {

// The picture every received image of the sample shows.
constexpr const char* kPictureUrl = "http://www.example.com/juyue-sample/files/picture.png";

// A record of a file named `name` whose content lies at `url` (by default
// the server's file of that name).
void saveFile(const std::string& name, const std::string& size, bool image, const std::string& url = "") {
  auto record = std::make_shared<FileRecBean>();
  record->ownerId = std::string(kOwner);
  record->sourceId = std::string(kFriend);
  record->targetId = std::string(kOwner);
  record->fileName = name;
  record->fileSize = size;
  // "1" marks an image and "0" any other file.
  record->fileType = std::string(image ? "1" : "0");
  record->absUrl = url.empty() ? std::string(kFilesUrl) + name : url;
  record->downFlag = std::string("0");
  record->sendTime = std::string("2014-03-07 10:20:00");
  record->save();
}

}  // namespace

void seed() {
  auto store = IMController::shareInstance()->dataMgr();
  auto data = store->getIMCurrentData();
  // The owner is set before the store is asked to save or read anything below.
  data->userId = std::string(kOwner);
  data->userName = std::string("我");

  auto member = std::make_shared<GroupUser>();
  member->ownerId = std::string(kOwner);
  member->userId = std::string(kFriend);
  member->userName = std::string("好友1");
  member->groupId = std::string("1");
  member->userFace = std::string("face1");
  store->saveGroupUserList(std::make_shared<GroupUserList>(GroupUserList{member}));

  // Without this return, each launch would add the same files and messages again.
  if (!store->getIMHistoryChartByUserId(kFriend).empty()) return;  // seeded by an earlier launch
  saveFile("notice.txt", "118", false);
  saveFile("notice.html", "236", false);
  saveFile("report.pdf", "612", false);
  saveFile("missing.doc", "2048", false);
  // Stored in lower case, while the message below asks for "Chart.PNG", so the sample covers a
  // name in mixed case.
  saveFile(std::string("chart") + ".png", "5600", true, kPictureUrl);

  const struct {
    bool self;
    const char* text;
  } messages[] = {
      {false, "早上好[face:0]今天大盘怎么样？"},
      {true, "涨了不少[face:3][face:12]，看这篇 http://www.example.com/news 再说"},
      {false, "Latin text breaks by the width of one Chinese character: abcdefghijklmnopqrstuvwxyz"},
      {false, "[ekimg]Chart.PNG[/ekimg]"},
      {true, "收到，报告发你[face:21]"},
      {false, "[ekfile:3]"},
  };
  int minute = 0;
  for (const auto& m : messages) {
    auto bean = std::make_shared<ChartBean>();
    bean->isSelf = m.self;
    bean->spk_content = std::string(m.text);
    // Starting at 10 keeps the minutes at two digits without padding: the six messages run from
    // 10:10:00 to 10:15:00.
    bean->hapTime = "2014-03-07 10:" + std::to_string(10 + minute++) + ":00";
    // Source and target swap with the speaker, but both directions are stored under the friend's
    // id as one conversation.
    bean->extData = {{"sourceId", m.self ? kOwner : kFriend}, {"targetId", m.self ? kFriend : kOwner}};
    store->addIMChartByUserId(kFriend, bean);
  }
}

void announceLaterImage() {
  // Saved before the notice is posted, so that an observer looking up the image can find its
  // record.
  saveFile(std::string("later") + ".png", "5600", true, kPictureUrl);
  // The record is kept in lower case; the notice may say it otherwise.
  pf::NotificationCenter::defaultCenter().post(IMRecImgCtl::kServerCall, nullptr,
                                               {{IMRecImgCtl::kServerCallKey, "LATER.PNG"}});
}

}  // namespace ChatGallerySamples
