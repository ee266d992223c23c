#pragma once

#include <functional>

// Ending the process on the application's own request ("quit"). Tests
// install a handler that records the status instead of ending the run.
namespace pf::ProcessExit {

// Ends the process with the status, or hands it to the installed handler.
void exit(int status);
// Installs the handler (an empty one restores the real exit); returns the
// previous one.
std::function<void(int)> setHandler(std::function<void(int)> handler);

}  // namespace pf::ProcessExit
