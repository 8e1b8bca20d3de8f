#pragma once

#include "Media/MMediaLibrary.h"
#include "Model/MModelLibraries.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationLibrary.h"

namespace NTarne {

using NMedia::MMediaLibrary;
using NProcess::MOperationLibrary;
using NProcess::MOperationPresetLibrary;

#define MTarneModelLibraries_FIELDS(F, C)                                                                    \
    F(C, OBJECT, MediaLibrary, MMediaLibrary)                                                                \
    F(C, OBJECT, FilterLibrary, MOperationLibrary)                                                           \
    F(C, OBJECT, ObjectLibrary, MOperationLibrary)                                                           \
    F(C, OBJECT, PresetsLibrary, MOperationPresetLibrary)

// The libraries of a project as the tool box shows them, one tab each: media, effects, objects, presets.
// A new one is made for every question; it refers to the project's libraries and owns none of them.
class MTarneModelLibraries : public NModel::MModelLibraries
{
    ZAVREK_CLASS(MTarneModelLibraries, NModel::MModelLibraries, MTarneModelLibraries_FIELDS)
};

} // namespace NTarne
