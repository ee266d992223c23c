/*
 * Converts a touch's stored window positions to a view's co-ordinates and picks an event's touches
 * by view.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace pf {

Point Touch::locationInView(const View* view) const {
  return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
  return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet out;
  for (const auto& t : all_) {
    // A null view matches touches whose view has gone.
    if (t->view().get() == view) out.push_back(t);
  }
  return out;
}

}  // namespace pf
