#pragma once

#include <functional>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace pf {

// The one browser engine of the process (WebKitGTK): GTK started on the
// main thread, one web context (ephemeral: nothing is written to disk),
// and the engine's GLib main context driven by the main run loop, so the
// engine's callbacks arrive on the main thread between the loop's turns.
//
// The engine's own timers run in real time; the platform's timers stay on
// the run loop's clock.
class WebEngine {
 public:
  // Why the engine did not start, or a page of it: the window was closed
  // (or the application ended otherwise) first.
  static constexpr const char* kEndedReason = "the application has ended";

  // The engine, started on first use (main thread only); null when there is
  // no display to start GTK on, or when the application's window was
  // closed while WebKit started (nothing more of it starts then), with the
  // reason in `why`.
  static WebEngine* shared(std::string* why = nullptr);
  // Whether a display is there to start the engine on.
  static bool displayAvailable();
  // Makes now what of the engine starts a process (the web context's
  // store, which launches the network process), for the start later
  // (shared()) to start none: called before the window shows, when no close
  // can come, the engine's start can then be cut short by a close at any
  // moment without a process started after it. Main thread; nothing
  // without a display.
  static void prepare();

  WebKitWebContext* context() const { return context_; }
  // Registers with the engine every URL scheme the URLSchemeRegistry serves
  // that it does not know yet (schemes cannot be unregistered).
  void registerSchemes();
  // Hands the host table to the engine's web processes when it changed
  // since they last got it, so that the pages' own requests follow it (a
  // process that starts later gets it as it starts), and likewise the
  // bundle's folder, outside which their documents read no file
  // (page_files::mayLoad). Before each load.
  void shareHostTable();
  // Whether the web processes get the module that keeps the pages' file
  // reads inside the bundle (and their requests on the host table).
  bool guardsPageFiles() const { return guardsPageFiles_; }

  // Runs the engine's events on the main thread until `done` holds or
  // `seconds` of real time pass, or at once while nested waits are cut
  // short (the application is ending); returns done(). Only the engine's
  // events run meanwhile, not the run loop's tasks or timers.
  bool waitFor(const std::function<bool()>& done, double seconds);

  // Real time the start took (WebKit and the web context), in seconds.
  double startSeconds() const { return startSeconds_; }

 private:
  WebEngine();
  WebKitWebContext* context_ = nullptr;
  std::string sharedHosts_;
  std::string sharedBundle_;
  bool guardsPageFiles_ = false;
  double startSeconds_ = 0;
};

}  // namespace pf
