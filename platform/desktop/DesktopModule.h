#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf {

// The desktop window as juyue drives it: what the executable needs of a
// window opened by the desktop module.
class DesktopWindowHandle {
 public:
  virtual ~DesktopWindowHandle() = default;
  virtual unsigned long nativeId() const = 0;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  // Runs `then` once the first screen shows and has settled.
  virtual void whenSettled(std::function<void()> then) = 0;
  // Whether the window was closed, which stopped the main run loop: the
  // application ends as on a stop signal.
  virtual bool closed() const = 0;
};

// The browser engine and the desktop window live in a module of their own
// ("libjuyue_desktop.so", beside the executable), loaded only when one of
// them is asked for: a headless run never maps GTK, the engine or
// GStreamer. The module uses the executable's platform (its run loop,
// screen and web views); it holds only the engine, the window and GTK.
class DesktopModule {
 public:
  virtual ~DesktopModule() = default;

  // The module beside the running executable, loaded at the first call;
  // nullptr with why when it is missing or cannot be loaded.
  static DesktopModule* load(std::string& why);
  // The module's file name, looked for in the executable's folder.
  static constexpr const char* kFileName = "libjuyue_desktop.so";
  // Whether an X display is set (asked without loading the module).
  static bool displayAvailable();

  // Starts the engine now; on success the web views' pages are the
  // engine's, otherwise they stay the recording stand-in.
  virtual bool startEngine(std::string& why) = 0;
  // The web views' pages wait for startDeferredEngine() and load then.
  // What of the engine launches a process (its network process) is made
  // now, before a window shows: the deferred start launches none, so a
  // close that cuts it short finds nothing started after it.
  virtual void deferEngine() = 0;
  virtual bool startDeferredEngine(std::string& why) = 0;

  virtual std::unique_ptr<DesktopWindowHandle> openWindow(const std::string& snapshotFolder, std::string& why) = 0;
};

}  // namespace pf

// The module's one entry point: its DesktopModule, which lives as long as
// the process.
extern "C" pf::DesktopModule* juyue_desktop_module();
