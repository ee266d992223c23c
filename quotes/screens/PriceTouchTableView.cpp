/*
 * Hands touch events to pf::TableView first, so scrolling and selection keep working, and then to
 * the touch delegate. The delegate is locked anew for each event: one that is unset or gone is
 * skipped, and a live one cannot be destroyed while its call runs.
 */
#include "quotes/screens/PriceTouchTableView.h"

void PriceTouchTableView::touchesBegan(const pf::TouchSet& touches, const pf::Event& event) {
  pf::TableView::touchesBegan(touches, event);
  if (auto delegate = touchDelegate()) delegate->tableViewTouchesBegan(*this, touches, event);
}

void PriceTouchTableView::touchesMoved(const pf::TouchSet& touches, const pf::Event& event) {
  pf::TableView::touchesMoved(touches, event);
  if (auto delegate = touchDelegate()) delegate->tableViewTouchesMoved(*this, touches, event);
}

void PriceTouchTableView::touchesEnded(const pf::TouchSet& touches, const pf::Event& event) {
  pf::TableView::touchesEnded(touches, event);
  if (auto delegate = touchDelegate()) delegate->tableViewTouchesEnded(*this, touches, event);
}

void PriceTouchTableView::touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) {
  pf::TableView::touchesCancelled(touches, event);
  if (auto delegate = touchDelegate()) delegate->tableViewTouchesCancelled(*this, touches, event);
}
