#include "platform/ui/StatusBar.h"

namespace pf {

namespace {
bool hidden = false;
StatusBar::Style currentStyle = StatusBar::Style::Default;
}  // namespace

bool StatusBar::isHidden() { return hidden; }
void StatusBar::setHidden(bool h, Animation) { hidden = h; }
StatusBar::Style StatusBar::style() { return currentStyle; }
void StatusBar::setStyle(Style s) { currentStyle = s; }
float StatusBar::height() { return hidden ? 0 : kHeight; }

void StatusBar::reset() {
  hidden = false;
  currentStyle = Style::Default;
}

}  // namespace pf
