/*
 * Declares two containers of commands, a plain vector and an index-keyed collection, each
 * registered as a class of its own.
 */
#pragma once

#include "Command/MCommand.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NCommand {

using MCommandVectorBase = NReflection::MVector<MCommand>;

// The list type for command histories, a composition's commands and the results of createCommands.
class MCommandVector : public MCommandVectorBase
{
    ZAVREK_CLASS(MCommandVector, MCommandVectorBase, ZAVREK_NO_FIELDS)
};

using MCommandCollectionBase = NReflection::MCollection<NReflection::MIndex, MCommand>;

// Commands keyed by index, in insertion order.
class MCommandCollection : public MCommandCollectionBase
{
    ZAVREK_CLASS(MCommandCollection, MCommandCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NCommand
