/*
 * Defines the filter entry and its vector, and builds an entry from two plain texts.
 */
#include "Command/MFileFilter.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NCommand {

using NReflection::MContainer;

ZAVREK_DEFINE_CLASS(MFileFilter, "MCompound", MFileFilter_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MFileFilterVector)

MFileFilter::Shared MFileFilter::Create(const std::string& description, const std::string& extensions)
{
    auto filter = Create();
    filter->setDescription(NReflection::MString::Create(description));
    // For example, ".png, ,.jpg" gives two extensions, since the blank item between the commas is
    // dropped.
    filter->setExtensions(NReflection::MStringList::CreateFromString(extensions));
    return filter;
}

} // namespace NCommand
