#pragma once

#include "Media/MMediaLibrary.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Process/MOperationLibrary.h"

namespace NTarne {

using NMedia::MMediaLibrary;
using NModel::MDocumentCompositionVector;
using NProcess::MOperationLibrary;

#define MTarneModel_FIELDS(F, C)                                                                             \
    F(C, OBJECT, MediaLibrary, MMediaLibrary)                                                                \
    F(C, OBJECT, ModelCompositions, MDocumentCompositionVector)
// The effect and object libraries list the registered operation types; they are made with the project,
// never read from its file.
#define MTarneModel_MEMBERS(F, C)                                                                            \
    F(C, OBJECT, FilterLibrary, MOperationLibrary)                                                           \
    F(C, OBJECT, ObjectLibrary, MOperationLibrary)

// A project of the image editor: its media library, the libraries of effects and painted objects, and its
// compositions, the first of which is a sequence of one assembly of image documents. GUI thread only.
class MTarneModel : public NModel::MModel
{
    ZAVREK_CLASS(MTarneModel, NModel::MModel, MTarneModel_FIELDS,
                 MTarneModel_MEMBERS(ZAVREK_PRIVATE_MEMBER, MTarneModel))

public:
    MTarneModel_MEMBERS(ZAVREK_FIELD_DECL, MTarneModel)

        bool initialize() override;

    // The first composition, or null. A composition read from a file knows its project again from here on.
    NReflection::MObject::Shared getContent() override;
    // A new libraries object for each call, referring to this project's libraries and, with an
    // application, to its preset library.
    std::shared_ptr<NModel::MModelLibraries> getLibraries() override;

private:
    // What a file read leaves unlinked: the media library and the compositions with their assemblies
    // learn which project holds them.
    void linkParts();
};

} // namespace NTarne
