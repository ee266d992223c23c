/*
 * Asks the shared application for its key window at each call.
 */
#include "Classes/AppEgine/Core/Other/ViewHelper.h"

#include "platform/ui/Application.h"

std::shared_ptr<pf::Window> ViewHelper::rootWindow() { return pf::Application::shared().keyWindow(); }
