// The entry the package manager calls when it loads the plug-in library; compiled into the library alone.

#include "ImageUi/PImageUi.h"
#include "Runtime/MPlugin.h"

ZAVREK_PLUGIN_ENTRY(NImage::PImageUi);
