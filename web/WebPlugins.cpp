/*
 * Binds plug-in class names, given as text, to the C++ types that implement them, in two shared
 * registries: one for the HTML page plug-ins and one for the web shell plug-ins. A single call
 * fills both; the plug-ins' own behaviour stays in their classes.
 */
#include "web/WebPlugins.h"

#include "web/CarmeraPlugin.h"
#include "web/CertPlugins.h"
#include "web/DevicePlugins.h"
#include "web/ExternalJSBridge.h"
#include "web/GetLocationInfoPlugin.h"
#include "web/PagePlugins.h"
#include "web/StoragePlugins.h"
#include "web/witness/WitnessPlugins.h"

namespace WebPlugins {

// Every text repeats its type's spelling, odd ones such as "CarmeraPlugin" included. The compiler
// cannot check the text against the type, so a rename must change both.
void registerAll() {
  auto& page = HTMLPluginClasses::shared();
  page.registerClass<GetMacIpPlugin>("GetMacIpPlugin");
  page.registerClass<ReadAgreementPlugin>("ReadAgreementPlugin");
  page.registerClass<HideBarPlugin>("HideBarPlugin");
  page.registerClass<SetIsActivedPlugin>("SetIsActivedPlugin");
  page.registerClass<GetIsActivedPlugin>("GetIsActivedPlugin");
  page.registerClass<SwitchPagePlugin>("SwitchPagePlugin");
  page.registerClass<SendMessagePlugin>("SendMessagePlugin");
  page.registerClass<SetStoragePlugin>("SetStoragePlugin");
  page.registerClass<GetStoragePlugin>("GetStoragePlugin");
  page.registerClass<GetHarIdPlugin>("GetHarIdPlugin");

  // The name here is separate from the action name a constructor sets up: Save2FilePlugin
  // registers its handler as "save2FilePlugin", with a small first letter.
  auto& shell = WebShellPluginClasses::shared();
  shell.registerClass<GetNetworkStatusPlugin>("GetNetworkStatusPlugin");
  shell.registerClass<GetVersionPlugin>("GetVersionPlugin");
  shell.registerClass<GetDeviceUDIDPlugin>("GetDeviceUDIDPlugin");
  shell.registerClass<IsNetAvaliablePlugin>("IsNetAvaliablePlugin");
  shell.registerClass<GetMacPlugin>("GetMacPlugin");
  shell.registerClass<SpeedServerPlugin>("SpeedServerPlugin");
  shell.registerClass<WebViewPlugin>("WebViewPlugin");
  shell.registerClass<CloseAppPlugin>("CloseAppPlugin");
  shell.registerClass<LogoutPlugin>("LogoutPlugin");
  shell.registerClass<UpdateManagerPlugin>("UpdateManagerPlugin");
  shell.registerClass<ToastPlugin>("ToastPlugin");
  shell.registerClass<WaitDialogPlugin>("WaitDialogPlugin");
  shell.registerClass<VideoDialogPlugin>("VideoDialogPlugin");
  // Instances share the two process-wide PageValueFile objects, so a value saved through one can
  // be read through another.
  shell.registerClass<Save2FilePlugin>("Save2FilePlugin");
  shell.registerClass<PwdDesPlugin>("PwdDesPlugin");
  shell.registerClass<LogicPlugin>("LogicPlugin");
  // For user "12", mediaid "face" looks for 12_face.jpg in the documents folder, while
  // "certificate" asks VXCertLib instead.
  shell.registerClass<FileIsExistsPlugin>("FileIsExistsPlugin");
  // Must be owned by a shared_ptr: its action calls shared_from_this() to become the keypad's
  // delegate.
  shell.registerClass<SoftKeyboardPlugin>("SoftKeyboardPlugin");
  // Also needs shared_ptr ownership. An instance holds one selector and callback id, overwritten
  // at every opening, so a chosen date answers the latest request.
  shell.registerClass<CalendarPlugin>("CalendarPlugin");
  shell.registerClass<CreateKeyPlugin>("CreateKeyPlugin");
  shell.registerClass<InitZsPlugin>("InitZsPlugin");
  shell.registerClass<SignPlugin>("SignPlugin");
  shell.registerClass<ClearZsPlugin>("ClearZsPlugin");
  shell.registerClass<GetLocationInfoPlugin>("GetLocationInfoPlugin");
  shell.registerClass<CarmeraPlugin>("CarmeraPlugin");
  shell.registerClass<VideoWitnessPlugin>("VideoWitnessPlugin");
  shell.registerClass<ToAccountPlugin>("ToAccountPlugin");
}

}  // namespace WebPlugins
