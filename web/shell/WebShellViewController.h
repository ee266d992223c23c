#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "web/shell/WebShellCommand.h"
#include "web/shell/WebShellPlugin.h"
#include "web/shell/WebShellPluginResult.h"

// The web-view shell: a screen with its own web view showing a page of the
// bundle's "www" folder, whose pages call native plug-ins by service name.
//
// "config.xml" of the bundle names the start page (<content src>) and maps
// each service (<feature name>, compared in lower case) to a plug-in class
// (<param name="ios-package" value>), made through the shell plug-in
// registry; one instance per screen, made on the first call.
//
// The page's script (www/js/juyue.js) queues each call [callbackId,
// service, action, [arguments]] and loads "juyue-shell://flush". The
// handler of that scheme answers at once and, on the main run loop, every
// live shell whose web view shows the asking document pulls its page's
// queue (juyueShell.nativeFetchMessages()) and runs the commands. Only
// documents of the bundle are heard. Results go back through
// juyueShell.nativeCallback(callbackId, status, messageJSON, keep).
class WebShellViewController : public pf::ViewController {
 public:
  static constexpr const char* kWebFolder = "www";
  static constexpr const char* kConfigFile = "config.xml";
  static constexpr const char* kCommandScheme = "juyue-shell";
  static constexpr const char* kFetchScript = "juyueShell.nativeFetchMessages()";

  WebShellViewController();
  ~WebShellViewController() override;

  // The page opened first, relative to the web folder (config.xml's by
  // default).
  void setStartPage(std::string page) { startPage_ = std::move(page); }
  const std::string& startPage() const { return startPage_; }
  // The start page's file in the bundle ("" when none is set).
  std::string startPagePath() const;
  // Loads the start page (where one is set, also when the bundle lacks it:
  // its load then fails).
  void loadStartPage();
  // The shell's web view (loads the view).
  std::shared_ptr<pf::WebView> webView();

  // The class of a service (any letter case); "" when config.xml has none.
  std::string pluginClassFor(const std::string& service) const;
  // The screen's instance for the service, made on first use; null when the
  // service or its class is unknown.
  std::shared_ptr<WebShellPlugin> getCommandInstance(const std::string& service);
  // Runs one command; an unknown service or action answers ERROR (logged).
  bool executeCommand(const WebShellCommand& command);
  // Pulls the page's queued commands and runs them in order.
  void flushCommandQueue();
  // Hands a result to the page's callback of that id.
  void sendPluginResult(const WebShellPluginResult& result, const std::string& callbackId);
  // The script that delivers it.
  static std::string callbackScript(const WebShellPluginResult& result, const std::string& callbackId);

  // Every live shell whose web view shows that document pulls its queue.
  static void flushShellsShowing(const std::string& documentURL);

  void loadView() override;
  void viewDidLoad() override;

 private:
  void loadConfig();

  std::string startPage_;
  std::shared_ptr<pf::WebView> webView_;
  std::map<std::string, std::string> pluginNames_;  // lower-case service -> class
  std::map<std::string, std::shared_ptr<WebShellPlugin>> pluginObjects_;
};
