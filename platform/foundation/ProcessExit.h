#pragma once

#include <functional>
#include <string>

// Ending the process: on the application's own request ("quit"), and the
// work every clean end does last. Tests install a handler that records the
// status instead of ending the run.
namespace pf::ProcessExit {

// Ends the process with the status, or hands it to the installed handler.
// Ending, it finishes first (below).
void exit(int status);
// Installs the handler (an empty one restores the real exit); returns the
// previous one.
std::function<void(int)> setHandler(std::function<void(int)> handler);

// The last work of a clean end: background work ends (pending tasks
// dropped, running ones waited for: DispatchQueue::finishAll), then each
// step registered with atEnd runs once, in the order registered. Not undone.
void finish();
// A step for the end that must come after the background work: closing a
// database that work writes to, which it could otherwise open again. A
// step registered again under the same name takes the earlier one's place.
void atEnd(const std::string& name, std::function<void()> step);

}  // namespace pf::ProcessExit
