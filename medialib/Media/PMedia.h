#pragma once

#include "Runtime/MPackage.h"

namespace NMedia {

// The package of the media library: its one start-up entry makes every media type exist and files the
// media commands in their groups.
class PMedia : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PMedia)
};

} // namespace NMedia
