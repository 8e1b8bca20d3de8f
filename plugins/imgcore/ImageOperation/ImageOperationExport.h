#pragma once

// The operation bases are one shared library under every image plug-in, built with hidden visibility:
// what the plug-ins derive from or call is marked with this, so that its code, its statics and its
// run-time type information exist once in a process, whichever plug-in was loaded first.
#define ZAVREK_IMAGE_OPERATION_EXPORT __attribute__((visibility("default")))
