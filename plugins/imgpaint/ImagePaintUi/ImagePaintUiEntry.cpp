// The entry the package manager calls when it loads the plug-in's user-interface library.

#include "ImagePaintUi/PImagePaintUi.h"
#include "Runtime/MPlugin.h"

ZAVREK_PLUGIN_ENTRY(NImage::PImagePaintUi);
