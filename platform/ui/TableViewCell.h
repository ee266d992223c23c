#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

class TableView;

// One row of a table: a content view (where callers put their views), a
// text label, a detail label (Value1 and Subtitle styles) and an image view
// laid out by the style, an accessory on the right, and the selection and
// editing looks. A new cell is 320 × 44 points; the table sets its frame.
//
// Editing (TableView::setEditing): a Delete row shows a red minus control
// on the left; touching it shows the delete confirmation button on the
// right, whose tap asks the table's data source to commit the deletion. An
// Insert row shows a green plus control that commits an insertion at once.
// A row the data source can move shows the reorder grip on the right;
// dragging the grip moves the row (TableView describes the callbacks).
//
// Cells are reused: the table offers cells that left the screen to
// dequeueReusableCell, which calls prepareForReuse (cancel work, clear
// state) before handing the cell out again.
class TableViewCell : public View {
 public:
  enum class Style { Default, Value1, Value2, Subtitle };
  enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
  enum class SelectionStyle { None, Blue, Gray, Default };
  enum class EditingStyle { None, Delete, Insert };

  explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});

  Style style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  // Made on first use and added to the content view.
  std::shared_ptr<Label> textLabel();
  // Value1, Value2 and Subtitle cells only; null for Default.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  AccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(AccessoryType type);
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  // Replaces the accessory type's drawing.
  void setAccessoryView(std::shared_ptr<View> view);

  SelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Shown behind the content while highlighted or selected (a grey view
  // unless replaced); never for SelectionStyle::None.
  std::shared_ptr<View> selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  void setSelected(bool selected) { setSelected(selected, false); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }

  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated);
  EditingStyle editingStyle() const { return editingStyle_; }
  bool showsReorderControl() const { return showsReorder_; }
  bool showingDeleteConfirmation() const { return confirmingDelete_; }
  // The editing control (minus or plus), the delete confirmation button and
  // the reorder grip while they are shown; null otherwise.
  const std::shared_ptr<Button>& editingControl() const { return editingControl_; }
  const std::shared_ptr<Button>& deleteConfirmationButton() const { return deleteButton_; }
  const std::shared_ptr<View>& reorderControl() const { return reorderControl_; }
  // Off: only the grip drags the row. On: the grip's touch area reaches
  // from the row's left edge to the grip (still drawn at the right), so a
  // finger anywhere left of it that no view above the grip takes starts
  // the drag. Views added to the cell later (a tick box) keep their taps.
  bool reorderAreaFromLeftEdge() const { return reorderFromLeft_; }
  void setReorderAreaFromLeftEdge(bool on);

  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  friend class TableView;
  class ReorderGrip;
  // Set by the table before laying the cell out.
  void configureEditing(EditingStyle style, bool reorder, const std::string& deleteTitle);
  void setSeparator(bool shown, const Color& color, float insetLeft);
  void showDeleteConfirmation(bool show);
  std::shared_ptr<TableView> table() const;
  void updateSelectionLook();

  Style style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  AccessoryType accessoryType_ = AccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  SelectionStyle selectionStyle_ = SelectionStyle::Default;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  std::shared_ptr<View> separator_;
  float separatorInset_ = 15;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  EditingStyle editingStyle_ = EditingStyle::None;
  bool showsReorder_ = false;
  bool confirmingDelete_ = false;
  std::string deleteTitle_ = "删除";
  std::shared_ptr<Button> editingControl_;
  std::shared_ptr<Button> deleteButton_;
  std::shared_ptr<View> reorderControl_;
  bool reorderFromLeft_ = false;
};

}  // namespace pf
