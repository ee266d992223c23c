#pragma once

// The plug-in classes that bundle files name ("HtmlPlugin.xml" for page
// plug-ins, "config.xml" for shell plug-ins), registered by class name.
// The application's start-up calls it once; calling it again changes
// nothing.
namespace WebPlugins {

void registerAll();

}  // namespace WebPlugins
