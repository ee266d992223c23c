#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientNotices.h"
#include "chat/screens/TopLayoutGuide.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// What the conversation and contact lists share: a plain table of 60-point
// rows over the view, filled once when the view loads, each row with its
// user's name and avatar. A row whose avatar is not stored asks for it each
// time it is shown; a stored avatar of a row's address reloads the list
// once, and a user's new information renames that user's first row. What
// differs (the cells, the data-source and delegate calls) the list itself
// says through the hooks below. `Item` has `userID`, `userName` and
// `avatarUrl`.
template <class Item>
class ChatClientListVC : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  ~ChatClientListVC() override { pf::NotificationCenter::defaultCenter().removeObserver(this); }

  void viewDidLoad() override {
    if (!_tableView) {
      _tableView = std::make_shared<pf::TableView>(view()->bounds());
      _tableView->setDataSource(this->template weakSelfAs<pf::TableViewDataSource>());
      _tableView->setDelegate(this->template weakSelfAs<pf::TableViewDelegate>());
      _tableView->setAccessibilityIdentifier(tableId_);
      view()->addSubview(_tableView);
    }
    // The list is filled at once: the screen never holds the main thread.
    auto& center = pf::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    std::weak_ptr<ChatClientListVC> weak = this->template selfAs<ChatClientListVC>();
    center.addObserver(this, CoreEngine::kNetDownloadFileFailure, nullptr, [weak](const pf::Notification& n) {
      if (auto self = weak.lock()) self->notifDownloadFileFailure(n);
    });
    center.addObserver(this, CoreEngine::kNetDownloadFileSuccess, nullptr, [weak](const pf::Notification& n) {
      if (auto self = weak.lock()) self->notifDownloadFileSuccess(n);
    });
    center.addObserver(this, CoreEngine::kNetUserInfoSuccess, nullptr, [weak](const pf::Notification& n) {
      if (auto self = weak.lock()) self->notifUserInfoSuccess(n);
    });
    loadItems(items_);
  }

  void viewWillAppear(bool /*animated*/) override {
    if (!_tableView) return;
    _tableView->setFrame(view()->bounds());
    // The rows start below the navigation bar the view runs under.
    const float guide = topLayoutGuideLength(*this);
    if (_tableView->contentInset().top != guide) {
      _tableView->setContentInset({guide, 0, 0, 0});
      _tableView->setContentOffset({0, -guide});
    }
  }

  // A failed avatar changes nothing: the row asks again when shown again.
  void notifDownloadFileFailure(const pf::Notification& /*notification*/) {}
  void notifDownloadFileSuccess(const pf::Notification& notification) {
    if (ChatClientNotices::anyAvatarIs(items_, notification) && _tableView) _tableView->reloadData();
  }
  void notifUserInfoSuccess(const pf::Notification& notification) {
    if (ChatClientNotices::renameFirst(items_, notification) && _tableView) _tableView->reloadData();
  }

  int numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) override {
    return static_cast<int>(items_.size());
  }

  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override {
    auto cell = table.dequeueReusableCell(reuseId_);
    if (!cell) cell = std::make_shared<pf::TableViewCell>(cellStyle_, reuseId_);
    const Item& item = items_.at(static_cast<size_t>(indexPath.row));
    fillCell(*cell, item);
    cell->imageView()->setImage(nullptr);
    // Without a picture operation there is no image and no download.
    if (auto picture = pictureWithUrl(item.avatarUrl)) {
      cell->imageView()->setImage(*picture);
      if (!*picture) downloadAvatarWithUrl(item.avatarUrl);
    }
    return cell;
  }

  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return 60; }

  void didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) override {
    selectItem(items_.at(static_cast<size_t>(indexPath.row)));
  }

  const std::shared_ptr<pf::TableView>& tableView() const { return _tableView; }

 protected:
  ChatClientListVC(const std::string& title, pf::TableViewCell::Style cellStyle, std::string reuseId,
                   std::string tableId)
      : cellStyle_(cellStyle), reuseId_(std::move(reuseId)), tableId_(std::move(tableId)) {
    setTitle(title);
  }

  // Fills the list from the data source (when it answers).
  virtual void loadItems(std::vector<Item>& items) = 0;
  // The data source's stored picture of the address (null when not
  // stored); nothing when the data source does not answer.
  virtual std::optional<pf::ImagePtr> pictureWithUrl(const std::string& url) = 0;
  // Asks the delegate (when it answers) to fetch the avatar.
  virtual void downloadAvatarWithUrl(const std::string& url) = 0;
  // Tells the delegate (when it answers) the row was tapped.
  virtual void selectItem(const Item& item) = 0;
  // The row's texts.
  virtual void fillCell(pf::TableViewCell& cell, const Item& item) = 0;

  std::vector<Item> items_;

 private:
  std::shared_ptr<pf::TableView> _tableView;
  pf::TableViewCell::Style cellStyle_;
  std::string reuseId_;
  std::string tableId_;
};
