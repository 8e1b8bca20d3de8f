#pragma once

#include "Runtime/MPackage.h"

namespace MediaUi {

// The package of the widgets of media: thumbnails, the media library tree and its rows.
class PMediaUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PMediaUi)
};

} // namespace MediaUi
