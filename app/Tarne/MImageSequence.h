#pragma once

#include "Model/MDocumentComposition.h"

namespace NModel {

// The composition of a project: its assemblies are shown, printed and exported one after the other as a
// sequence of pictures.
class MImageSequence : public MDocumentComposition
{
    ZAVREK_CLASS(MImageSequence, MDocumentComposition, ZAVREK_NO_FIELDS)
};

} // namespace NModel
