/*
 * Builds the veil, title and two buttons shared by the picker sheets, and runs their show, cancel
 * and confirm steps. A subclass places its wheel in wheelFrame and supplies answer(). Cancel only
 * hides the sheet, while confirm hides it and then calls answer().
 */
#include "widgets/PickerSheet.h"

PickerSheet::PickerSheet(const std::string& title, const pf::Rect& coverBounds, const pf::Color& veil)
    : pf::View(coverBounds) {
  const float width = coverBounds.width();
  setBackgroundColor(veil);
  setHidden(true);

  titleLabel_ = std::make_shared<pf::Label>(pf::Rect{0, 44, width, 25});
  titleLabel_->setText(title);
  titleLabel_->setTextAlignment(pf::TextAlignment::Center);
  titleLabel_->setTextColor(pf::Color::white());
  titleLabel_->setBackgroundColor(pf::Color::clear());
  titleLabel_->setFont(pf::Font::boldSystemFont(15));
  addSubview(titleLabel_);

  // The buttons belong to the sheet, so their actions may name it directly.
  cancelButton_ = pf::Button::make(pf::Button::Type::Custom, pf::Rect{3, 290, 155, 44});
  cancelButton_->setBackgroundColor(pf::Color::lightGray());
  cancelButton_->setTitle("取 消");
  cancelButton_->setAccessibilityIdentifier("picker.cancel");
  cancelButton_->addAction([this](pf::Control&) { doCancel(); }, pf::Control::TouchUpInside);
  addSubview(cancelButton_);

  // On a 320-point cover the buttons span 3 to 158 and 162 to 317, leaving a gap of 4 and margins
  // of 3.
  okButton_ = pf::Button::make(pf::Button::Type::Custom, pf::Rect{162, 290, 155, 44});
  okButton_->setBackgroundColor(pf::Color::blue());
  okButton_->setTitle("确 定");
  okButton_->setAccessibilityIdentifier("picker.ok");
  okButton_->addAction([this](pf::Control&) { doOk(); }, pf::Control::TouchUpInside);
  addSubview(okButton_);
}

// Starts where the title ends (44 + 25 = 69) and stops at 285, five points above the buttons.
pf::Rect PickerSheet::wheelFrame() const { return pf::Rect{0, 69, bounds().width(), 216}; }

// Visibility does not animate: the change is immediate.
void PickerSheet::showPicker() {
  pf::View::animate(0.3, [this] { setHidden(false); });
}

void PickerSheet::doCancel() {
  pf::View::animate(0.3, [this] { setHidden(true); });
}

void PickerSheet::doOk() {
  std::shared_ptr<pf::View> keep = self();  // a delegate may remove the sheet
  // Hiding comes first, so a delegate that shows the sheet again from its answer is not undone.
  doCancel();
  answer();
}
