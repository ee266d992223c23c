#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The gallery's pages of the rest of the widget library: the message queue
// and notice strip, tab strips, grid and paged tables, the older refresh
// header, progress bar and badges, and the overlay layer. It answers the
// widgets' delegates and shows what they hear in a status line per page.
class GalleryLibraryPages : public std::enable_shared_from_this<GalleryLibraryPages> {
 public:
  using Pages = std::vector<std::pair<std::string, std::shared_ptr<pf::View>>>;

  static std::shared_ptr<GalleryLibraryPages> make(const pf::Rect& pageFrame);
  explicit GalleryLibraryPages(const pf::Rect& pageFrame) : frame_(pageFrame) {}

  const Pages& pages() const { return pages_; }
  void say(const std::string& text);

 private:
  void build();
  std::shared_ptr<pf::View> messagesPage();
  std::shared_ptr<pf::View> tabsPage();
  std::shared_ptr<pf::View> tablesPage();
  std::shared_ptr<pf::View> refreshPage();
  std::shared_ptr<pf::View> progressPage();
  std::shared_ptr<pf::View> layerPage();
  std::shared_ptr<pf::View> page(const std::string& status);

  pf::Rect frame_;
  Pages pages_;
  std::vector<std::shared_ptr<pf::Label>> statuses_;
  // The delegates the pages' widgets hold weakly.
  std::vector<std::shared_ptr<void>> delegates_;
};
