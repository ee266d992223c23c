#pragma once

#include <string>

namespace pf::testing {

// The X display the browser engine's tests draw on: DISPLAY when it is set,
// otherwise a private Xvfb started on a free display number for this
// process (it ends with the process, even when the process dies). Returns
// false with the reason when there is none (no Xvfb installed, or it did
// not start within two minutes: a give-up for a machine busy on every
// core).
bool ensureDisplay(std::string& why);

}  // namespace pf::testing
