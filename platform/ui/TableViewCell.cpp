/*
 * Builds one table row, lays out its parts and turns touches on its editing controls into calls on
 * the table. Setters store state and ask for layout; layoutSubviews then works out the frames from
 * which controls exist at that moment, so a control's presence is itself the state. The cell keeps
 * no pointer to its table but looks it up through its superview at each event. Editing takes two
 * steps in order: setEditing records the mode, then configureEditing, which reads it, makes or
 * drops the controls.
 */
#include "platform/ui/TableViewCell.h"

#include <cmath>
#include <limits>

#include "platform/ui/TableView.h"

namespace pf {

namespace {

constexpr float kMargin = 15;
constexpr float kEditingControlWidth = 38;
constexpr float kReorderWidth = 38;
constexpr float kDeleteButtonWidth = 82;
// Has to clear the widest drawn accessory: the detail circle in drawRect runs from 29 to 7 points
// off the right edge, so content that stops 33 points short does not meet it.
constexpr float kAccessoryWidth = 33;
const Color kSelectedGray = Color::rgb255(217, 217, 217);

// The red minus or green plus of an editing row; takes no touches.
class EditingGlyph : public View {
 public:
  EditingGlyph() {
    // layoutSubviews stretches the glyph over the whole button, so touches must pass through it
    // for the button's action to fire.
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  void setInsert(bool insert) {
    insert_ = insert;
    setNeedsDisplay();
  }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    const float r = 11;
    Point c = bounds().center();
    ctx.setFillColor(insert_ ? Color::rgb255(76, 217, 100) : Color::rgb255(255, 59, 48));
    ctx.fillEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
    ctx.setFillColor(Color::white());
    ctx.fillRect({c.x - 6, c.y - 1, 12, 2});
    if (insert_) ctx.fillRect({c.x - 1, c.y - 6, 2, 12});
  }

 private:
  bool insert_ = false;
};

}  // namespace

// The reorder grip: three grey lines; a finger on it drags its row.
class TableViewCell::ReorderGrip : public View {
 public:
  explicit ReorderGrip(TableViewCell* cell) : cell_(cell) { setOpaque(false); }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    const Rect& b = bounds();
    ctx.setFillColor(Color::rgb255(187, 187, 187));
    // At the right edge, also when the touch area reaches further left.
    const float x = b.maxX() - kReorderWidth / 2;
    for (int i = -1; i <= 1; ++i) ctx.fillRect({x - 9, b.midY() + i * 5.0f - 1, 18, 2});
  }
  // Remembers which finger started the drag, so that moves and ends led by another touch are
  // ignored. Positions are given in the table's coordinates, since the grip's own would shift
  // along with the row.
  void touchesBegan(const TouchSet& touches, const Event&) override {
    if (auto t = cell_->table()) {
      touch_ = touches.front().get();
      t->reorderBegan(*cell_, touches.front()->locationInView(t.get()).y);
    }
  }
  void touchesMoved(const TouchSet& touches, const Event&) override {
    if (auto t = cell_->table(); t && touch_ == touches.front().get()) {
      t->reorderMoved(*cell_, touches.front()->locationInView(t.get()).y);
    }
  }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    if (auto t = cell_->table(); t && touch_ == touches.front().get()) {
      // Cleared before the table is told, so a cancel that comes afterwards finds no drag and does
      // not report a second end.
      touch_ = nullptr;
      t->reorderEnded(*cell_, touches.front()->locationInView(t.get()).y);
    }
  }
  void touchesCancelled(const TouchSet&, const Event&) override {
    if (auto t = cell_->table(); t && touch_) {
      touch_ = nullptr;
      // A cancelled drag has no drop position. NaN stands for that, as it cannot be mistaken for a
      // real y; it compares unequal even to itself, so test it with isnan.
      t->reorderEnded(*cell_, std::numeric_limits<float>::quiet_NaN());
    }
  }

 private:
  // A plain back pointer: the cell owns the grip, and a shared_ptr here would keep both alive in a
  // cycle. touch_ below is compared for identity and not dereferenced.
  TableViewCell* cell_;
  const Touch* touch_ = nullptr;
};

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  contentView_ = std::make_shared<View>(bounds());
  // Lets the cell's background and the selected background, which lie behind the content view,
  // show through.
  contentView_->setOpaque(false);
  addSubview(contentView_);
  separator_ = std::make_shared<View>();
  separator_->setHidden(true);
  separator_->setUserInteractionEnabled(false);
  addSubview(separator_);
}

// Calling this creates the label, so the cell's own code tests the textLabel_ field instead. The
// new label has no frame until the requested layout runs.
std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(style_ == Style::Value2 ? Font::boldSystemFont(12) : Font::systemFont(18));
    if (style_ == Style::Value2) {
      textLabel_->setTextColor(Color::rgb255(0, 122, 255));
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (style_ == Style::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    switch (style_) {
      case Style::Value1:
        detailTextLabel_->setFont(Font::systemFont(17));
        detailTextLabel_->setTextColor(Color::rgb255(142, 142, 147));
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case Style::Subtitle:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
      // Reached by Value2 alone, since Default has already returned null above.
      default:
        detailTextLabel_->setFont(Font::systemFont(15));
        break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    // Index 0 keeps the image behind the labels whichever of them was asked for first.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(AccessoryType type) {
  accessoryType_ = type;
  // Both requests are needed: layout reserves the width at the right, and drawRect paints the
  // symbol there.
  setNeedsLayout();
  setNeedsDisplay();
}

// Null removes the view, and the drawing of the accessory type comes back; hence the redraw as
// well as the layout.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
  setNeedsDisplay();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Goes to the very back. A selected background already showing moves up to index 1, the place
  // updateSelectionLook would give it.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setBackgroundColor(kSelectedGray);
  }
  return selectedBackgroundView_;
}

// The old view is detached while the field still points to it. Passing null brings back the
// default grey, because updateSelectionLook asks the getter, which makes a new one.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateSelectionLook();
}

// Brings the views in line with the flags and may be called repeatedly. Selected and highlighted
// count together, so a selected row keeps its look when the highlight ends. The background goes in
// at index 1 above a background view, or at 0 without one, and so stays behind the content.
void TableViewCell::updateSelectionLook() {
  bool on = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
  auto bg = selectedBackgroundView();
  if (on) {
    if (bg->superview().get() != this) {
      size_t index = backgroundView_ ? 1 : 0;
      insertSubview(bg, index);
    }
    bg->setFrame(bounds());
  } else if (bg->superview().get() == this) {
    bg->removeFromSuperview();
  }
  if (textLabel_) textLabel_->setHighlighted(on);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
  if (imageView_) imageView_->setHighlighted(on);
}

void TableViewCell::setEditing(bool editing, bool) {
  if (editing_ == editing) return;
  editing_ = editing;
  if (!editing) showDeleteConfirmation(false);
  setNeedsLayout();
}

// Null while the cell's direct parent is not a table, for example when it has been removed from
// the screen; callers must check.
std::shared_ptr<TableView> TableViewCell::table() const { return std::dynamic_pointer_cast<TableView>(superview()); }

// Safe to repeat for a row: a control is made when it becomes needed, kept while it stays needed
// and released otherwise. It relies on editing_, so setEditing has to run first.
void TableViewCell::configureEditing(EditingStyle style, bool reorder, const std::string& deleteTitle) {
  editingStyle_ = style;
  showsReorder_ = reorder;
  deleteTitle_ = deleteTitle;
  const bool showControl = editing_ && style != EditingStyle::None;
  if (showControl && !editingControl_) {
    editingControl_ = std::make_shared<Button>(Button::Type::Custom);
    editingControl_->addSubview(std::make_shared<EditingGlyph>());
    // The cell owns the button and the button owns this action, so capturing the cell strongly
    // would form a cycle. If the cell is gone, the tap does nothing.
    std::weak_ptr<View> weak = self();
    editingControl_->addAction(
        [weak](Control&) {
          auto me = std::static_pointer_cast<TableViewCell>(weak.lock());
          if (auto t = me ? me->table() : nullptr) t->editingControlTapped(*me);
        },
        Control::TouchUpInside);
    addSubview(editingControl_);
  } else if (!showControl && editingControl_) {
    editingControl_->removeFromSuperview();
    editingControl_.reset();
  }
  // Runs for a kept control too, so a row that changes from Delete to Insert swaps its minus for a
  // plus.
  if (editingControl_) {
    for (auto& sub : editingControl_->subviews()) {
      if (auto glyph = std::dynamic_pointer_cast<EditingGlyph>(sub)) glyph->setInsert(style == EditingStyle::Insert);
    }
  }
  const bool showGrip = editing_ && reorder;
  if (showGrip && !reorderControl_) {
    reorderControl_ = std::make_shared<ReorderGrip>(this);
    addSubview(reorderControl_);
  } else if (!showGrip && reorderControl_) {
    reorderControl_->removeFromSuperview();
    reorderControl_.reset();
  }
  if (deleteButton_) deleteButton_->setTitle(deleteTitle_);
  setNeedsLayout();
}

void TableViewCell::setReorderAreaFromLeftEdge(bool on) {
  if (reorderFromLeft_ == on) return;
  reorderFromLeft_ = on;
  setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(bool show) {
  // Prevents a second button from being stacked on the first when the confirmation is already
  // showing.
  if (show == confirmingDelete_) return;
  confirmingDelete_ = show;
  if (show) {
    deleteButton_ = std::make_shared<Button>(Button::Type::Custom);
    deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
    deleteButton_->setTitle(deleteTitle_);
    deleteButton_->setTitleColor(Color::white());
    std::weak_ptr<View> weak = self();
    deleteButton_->addAction(
        [weak](Control&) {
          auto me = std::static_pointer_cast<TableViewCell>(weak.lock());
          if (auto t = me ? me->table() : nullptr) t->deleteConfirmed(*me);
        },
        Control::TouchUpInside);
    addSubview(deleteButton_);
  } else if (deleteButton_) {
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
  }
  setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, const Color& color, float insetLeft) {
  separator_->setHidden(!shown);
  separator_->setBackgroundColor(color);
  separatorInset_ = insetLeft;
  setNeedsLayout();
}

// Controls claim width from the edges and the content view gets what is left. In a 320 point row
// with minus control, grip and delete button, left is 38 and right is 38 + 82 = 120, so the
// content starts at 38 and is 162 wide.
void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  const float w = b.width(), h = b.height();
  float left = editingControl_ ? kEditingControlWidth : 0;
  float right = 0;
  if (reorderControl_) {
    right = kReorderWidth;
    reorderControl_->setFrame(reorderFromLeft_ ? Rect{0, 0, w, h} : Rect{w - kReorderWidth, 0, kReorderWidth, h});
  }
  // Placed after the grip so that it sits to the grip's left: at x 200 in a 320 point row with a
  // grip, at 238 without.
  if (deleteButton_) {
    deleteButton_->setFrame({w - right - kDeleteButtonWidth, 0, kDeleteButtonWidth, h});
    right += kDeleteButtonWidth;
  }
  if (editingControl_) {
    editingControl_->setFrame({0, 0, kEditingControlWidth, h});
    for (auto& sub : editingControl_->subviews()) {
      // The button's own title and image views are left alone; what remains is the glyph, which
      // fills the button.
      if (sub != editingControl_->titleLabel() && sub != editingControl_->imageView()) {
        sub->setFrame(editingControl_->bounds());
      }
    }
  }
  if (accessoryView_) {
    accessoryView_->setHidden(editing_);
    if (!editing_) {
      Size s = accessoryView_->bounds().size;
      accessoryView_->setFrame({w - kMargin - s.width, (h - s.height) / 2, s.width, s.height});
      right = std::max(right, s.width + kMargin);
    }
  } else if (accessoryType_ != AccessoryType::None && !editing_) {
    right = std::max(right, kAccessoryWidth);
  }
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
    selectedBackgroundView_->setFrame(b);
  contentView_->setFrame({left, 0, std::max(0.0f, w - left - right), h});
  separator_->setFrame({separatorInset_, h - 0.5f, std::max(0.0f, w - separatorInset_), 0.5f});
  // Accessories and editing controls may have been added after the separator and would otherwise
  // cover the line.
  bringSubviewToFront(separator_.get());

  // The standard labels inside the content view.
  const float cw = contentView_->bounds().width(), ch = contentView_->bounds().height();
  float x = kMargin;
  if (imageView_ && imageView_->image()) {
    Size is = imageView_->image()->size();
    // Width and height are capped separately at the row height: a 60 × 30 image in a 44 point row
    // gets a 44 × 30 frame, and the text starts at 15 + 44 + 15 = 74.
    is.width = std::min(is.width, ch);
    is.height = std::min(is.height, ch);
    imageView_->setFrame({kMargin, (ch - is.height) / 2, is.width, is.height});
    x = kMargin + is.width + kMargin;
  }
  const float textWidth = std::max(0.0f, cw - x - kMargin);
  auto lineHeight = [](const std::shared_ptr<Label>& l) { return std::ceil(l->font().lineHeight()); };
  switch (style_) {
    case Style::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, textWidth, ch});
      break;
    case Style::Subtitle: {
      float th = textLabel_ ? lineHeight(textLabel_) : 0;
      // An empty detail counts as no height, so the title is centred alone. With line heights of
      // 22 and 15 in 44 points the title starts at 3.5; without the detail, at 11.
      float dh = detailTextLabel_ && !detailTextLabel_->text().empty() ? lineHeight(detailTextLabel_) : 0;
      float y = (ch - th - dh) / 2;
      if (textLabel_) textLabel_->setFrame({x, y, textWidth, th});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, y + th, textWidth, dh});
      break;
    }
    case Style::Value1: {
      float dw = 0;
      if (detailTextLabel_) {
        // The detail takes its natural width first and the title gets the rest less a 6 point gap.
        // With cw 287, no image and a detail of 80, the detail starts at 192 and the title is 171
        // wide, ending at 186.
        dw = std::min(textWidth, detailTextLabel_->sizeThatFits({}).width);
        detailTextLabel_->setFrame({cw - kMargin - dw, 0, dw, ch});
      }
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0f, textWidth - dw - 6), ch});
      break;
    }
    case Style::Value2: {
      // A fixed column, so that titles line up from row to row: the title spans 15 to 82 and the
      // detail starts at 88. An image does not shift them.
      const float labelWidth = 67;
      if (textLabel_) textLabel_->setFrame({kMargin, 0, labelWidth, ch});
      float dx = kMargin + labelWidth + 6;
      if (detailTextLabel_) detailTextLabel_->setFrame({dx, 0, std::max(0.0f, cw - dx - kMargin), ch});
      break;
    }
  }
}

void TableViewCell::drawRect(GraphicsContext& ctx, const Rect&) {
  // Matches the test in layoutSubviews that reserves kAccessoryWidth; change the two together, or
  // the symbol and the content may overlap.
  if (editing_ || accessoryView_ || accessoryType_ == AccessoryType::None) return;
  const Rect b = bounds();
  const float cx = b.maxX() - kMargin - 4, cy = b.midY();
  ctx.setLineWidth(2);
  switch (accessoryType_) {
    case AccessoryType::DisclosureIndicator:
      ctx.setStrokeColor(Color::rgb255(199, 199, 204));
      // Points are taken in pairs, one pair per segment, so the tip appears twice. In a 320 × 44
      // cell the tip is at (303, 22) and the arms start at (297, 16) and (297, 28).
      ctx.strokeLineSegments({{cx - 4, cy - 6}, {cx + 2, cy}, {cx + 2, cy}, {cx - 4, cy + 6}});
      break;
    case AccessoryType::Checkmark:
      ctx.setStrokeColor(Color::rgb255(0, 122, 255));
      ctx.strokeLineSegments({{cx - 8, cy}, {cx - 3, cy + 5}, {cx - 3, cy + 5}, {cx + 4, cy - 6}});
      break;
    case AccessoryType::DetailDisclosureButton:
      ctx.setStrokeColor(Color::rgb255(0, 122, 255));
      ctx.setLineWidth(1);
      ctx.strokeEllipseInRect({cx - 10, cy - 11, 22, 22});
      ctx.setFillColor(Color::rgb255(0, 122, 255));
      ctx.drawText("i", Point{cx - 1, cy - 8}, Font::systemFont(14));
      break;
    case AccessoryType::None:
      break;
  }
}

}  // namespace pf
