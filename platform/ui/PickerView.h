#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace pf {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource();
  virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
  virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

// What the rows show and what the picker reports; all optional.
class PickerViewDelegate {
 public:
  static constexpr float kUseDefault = -1;
  virtual ~PickerViewDelegate();
  // A row's title; nothing draws no title.
  virtual std::optional<std::string> titleForRow(PickerView& /*picker*/, int /*row*/, int /*component*/) {
    return std::nullopt;
  }
  // A view for the row instead of a title; `reusing` is the view the row
  // showed before a reload (or null).
  virtual std::shared_ptr<View> viewForRow(PickerView& /*picker*/, int /*row*/, int /*component*/,
                                           const std::shared_ptr<View>& /*reusing*/) {
    return nullptr;
  }
  virtual float widthForComponent(PickerView& /*picker*/, int /*component*/) { return kUseDefault; }
  virtual float rowHeightForComponent(PickerView& /*picker*/, int /*component*/) { return kUseDefault; }
  virtual void didSelectRow(PickerView& /*picker*/, int /*row*/, int /*component*/) {}
};

// Spinning wheels of rows, one per component, side by side; each wheel's
// selected row sits in the middle band with its neighbours above and
// below. A tap on a neighbour turns the wheel to it, a vertical drag turns
// it by the rows dragged over; either tells the delegate didSelectRow for
// a changed row. selectRow turns a wheel without telling. Rows show the
// delegate's view (kept while they are on screen, offered again for reuse
// on reload) or its title. Components share the width equally unless the
// delegate gives widths; rows are 32 points high unless it gives heights.
// Data source and delegate are held weakly.
class PickerView : public View {
 public:
  static constexpr float kDefaultRowHeight = 32;

  explicit PickerView(const Rect& frame = Rect{0, 0, 320, 216});

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

  int numberOfComponents();
  int numberOfRowsInComponent(int component);
  // -1 when the component has no rows.
  int selectedRowInComponent(int component);
  void selectRow(int row, int component, bool animated = false);
  void reloadAllComponents();
  void reloadComponent(int component);
  // The view shown for a row on screen, or null.
  std::shared_ptr<View> viewForRow(int row, int component);
  bool showsSelectionIndicator() const { return showsIndicator_; }
  void setShowsSelectionIndicator(bool shows);
  const Font& font() const { return font_; }
  void setFont(const Font& font);

  // A component's column and a row's rectangle in the bounds (the selected
  // row is centred).
  Rect rectForComponent(int component);
  Rect rectForRow(int row, int component);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  struct Component {
    int rows = 0;
    int selected = 0;
    float width = 0;
    float rowHeight = kDefaultRowHeight;
    std::map<int, std::shared_ptr<View>> views;  // rows on screen
  };
  void ensureLoaded();
  void load(int component);
  void placeRowViews(int component);
  int componentAt(Point p);
  void userSelect(int component, int row);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Component> components_;
  bool loaded_ = false;
  bool showsIndicator_ = true;
  Font font_ = Font::systemFont(20);
  const Touch* touch_ = nullptr;
  Point touchStart_;
  int touchComponent_ = -1;
};

}  // namespace pf
