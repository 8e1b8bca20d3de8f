#pragma once

#include <gif_lib.h>

namespace NMedia {

// giflib's text for an error code; it has none for codes it does not know.
inline const char* gifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

} // namespace NMedia
