#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "quotes/screens/GATextField.h"
#include "quotes/screens/PriceSearchDelegates.h"

// A search bar in the look of the search screen's (a grey rounded box with
// the search icon and a switched-off stock-code field as placeholder), kept
// as one shared instance. A tap on the icon asks the delegate to search.
class PriceSearchLabel : public pf::View {
 public:
  // The shared bar: the first call makes it with the frame and the
  // delegate; later calls return it and ignore their arguments.
  static std::shared_ptr<PriceSearchLabel> initWithFrame(const pf::Rect& frame,
                                                         std::weak_ptr<PriceSearchLabelDelegate> delegate);
  // The shared bar, made plain (without the bar's content) when none exists.
  static std::shared_ptr<PriceSearchLabel> shareSearchTextField();
  // Tests start without a shared bar.
  static void resetShared();

  explicit PriceSearchLabel(const pf::Rect& frame = {});

  void addTopSearchBar();
  void doAdd();

  const std::shared_ptr<GATextField>& searchTextField() const { return searchTextField_; }
  std::shared_ptr<PriceSearchLabelDelegate> searchLabelDelegate() const { return searchLabelDelegate_.lock(); }
  void setSearchLabelDelegate(std::weak_ptr<PriceSearchLabelDelegate> delegate) {
    searchLabelDelegate_ = std::move(delegate);
  }

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  std::shared_ptr<GATextField> searchTextField_;
  std::weak_ptr<PriceSearchLabelDelegate> searchLabelDelegate_;
};
