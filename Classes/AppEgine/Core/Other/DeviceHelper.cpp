/*
 * Registers the shared application for remote notifications with type mask 7.
 */
#include "Classes/AppEgine/Core/Other/DeviceHelper.h"

#include "platform/ui/Application.h"

void DeviceHelper::registForRemoteNotification() { pf::Application::shared().registerForRemoteNotificationTypes(7); }
