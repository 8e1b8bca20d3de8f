/*
 * Builds the extension lists, labels and file filters that dialogs offer, from the attributes of
 * the media types. Methods that take a type build a new vector on each call. The two filter
 * methods without a type share cachedFilters, which keeps one vector per attribute and fills it
 * through allTypeFilters from the factory's table of media file types.
 */
#include "Media/MMediaFactory.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/MCollection.h"

#include <map>

namespace NMedia {

using namespace NReflection;
using NCommand::MFileFilter;
using NCommand::MFileFilterVector;

namespace {

std::vector<std::string> itemsOf(const std::string& list)
{
    std::vector<std::string> items;
    MString::split(list, ",", items, true);
    return items;
}

std::shared_ptr<MStringVector> stringsOf(const std::string& list)
{
    auto vector = MStringVector::Create();
    vector->setIsSerializable(false);
    for (const auto& item : itemsOf(list))
        vector->addItem(MString::Create(item));
    return vector;
}

std::shared_ptr<MFileFilterVector> newFilters()
{
    auto filters = MFileFilterVector::Create();
    filters->setIsSerializable(false);
    return filters;
}

} // namespace

std::vector<std::shared_ptr<MString>> MMediaFactory::getInputMediaFileExtensions()
{
    // These are the keys of the look-up table, so entries filled from the registry are in lower
    // case and lists of abstract types do not count, unlike in the overload below, which reads a
    // type's list as written.
    return getInputMediaFileTypesByExtension()->getKeys();
}

std::shared_ptr<MStringVector> MMediaFactory::getInputMediaFileExtensions(const TypeShared& type)
{
    return stringsOf(getExtensionList(type, Attribute::CustomInputExtensions));
}

std::shared_ptr<MStringVector> MMediaFactory::getOutputMediaFileExtensions(const TypeShared& type)
{
    if (!type)
        return MStringVector::Create();
    return stringsOf(getExtensionList(type, Attribute::CustomOutputExtensions));
}

std::shared_ptr<MStringVector> MMediaFactory::getOutputMediaTypeLabels(const TypeShared& type)
{
    auto labels = MStringVector::Create();
    if (!type)
        return labels;
    labels->setIsSerializable(false);
    // The label is that of the type owning the extension in the output table, which need not be
    // the type passed in. An extension without an owner adds nothing, so labels can be fewer than
    // extensions and must not be paired with them by position.
    for (const auto& item : itemsOf(getExtensionList(type, Attribute::CustomOutputExtensions)))
        if (auto owner = findOutputExtensionMediaType(item))
            labels->addItem(MString::Create(getLabel(owner)));
    return labels;
}

std::shared_ptr<MFileFilterVector> MMediaFactory::getInputFileFilters(const TypeShared& type)
{
    auto filters = newFilters();
    const std::string list = getExtensionList(type, Attribute::CustomInputExtensions);
    // The whole list goes into one filter: "jpg,jpeg" gives a single entry here, whereas
    // getOutputFileFilters makes two, one for each extension.
    if (type && !list.empty())
        filters->addItem(MFileFilter::Create(getLabel(type), list));
    return filters;
}

std::shared_ptr<MFileFilterVector> MMediaFactory::getOutputFileFilters(const TypeShared& type)
{
    auto filters = newFilters();
    if (!type || getExtensionList(type, Attribute::CustomOutputExtensions).empty())
        return filters;
    const std::vector<std::string> extensions =
        itemsOf(getExtensionList(type, Attribute::CustomOutputExtensions));
    // An extension whose owner is not in the output table (the type is abstract, or no media file type) is
    // labelled with the type's own label, so that every extension still gets its filter.
    for (const auto& extension : extensions) {
        const auto owner = findOutputExtensionMediaType(extension);
        filters->addItem(MFileFilter::Create(getLabel(owner ? owner : type), extension));
    }
    return filters;
}

std::shared_ptr<MFileFilterVector> MMediaFactory::allTypeFilters(const char* attribute)
{
    auto filters = newFilters();
    // The factory is not const here, so this picks the getter that fills the table; the const
    // overload would only return the member as it is. The table holds abstract types too, and a
    // type that inherits a list gets a filter of its own.
    auto types = Singleton()->getMediaFileTypes();
    for (const auto& type : types->getValues()) {
        const std::string list = getExtensionList(type, attribute);
        if (type && !list.empty())
            filters->addItem(MFileFilter::Create(getLabel(type), list));
    }
    return filters;
}

// One list per attribute, kept for the whole run. It is filled again while empty: asked before the plug-ins
// defined their types, it would otherwise stay empty for good.
std::shared_ptr<MFileFilterVector> MMediaFactory::cachedFilters(const char* attribute)
{
    // This lock is held while allTypeFilters takes the factory's own lock, so code holding the
    // factory's lock must not call in here. It is not recursive either: allTypeFilters must not
    // come back to this method.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<MFileFilterVector>> lists;
    std::lock_guard<std::mutex> guard(lock);
    // A reference into the map: the first request for an attribute adds a null entry, and the
    // assignment below stores the new vector in it.
    auto& filters = lists[attribute];
    if (!filters)
        filters = newFilters();
    // The items are added to the kept vector instead of replacing it, so a caller that got it
    // while empty sees the filters once a later call fills it. All callers share it, and a change
    // by one shows for the others.
    if (filters->getItemCount() == 0)
        for (const auto& filter : allTypeFilters(attribute)->getItems())
            filters->addItem(filter);
    return filters;
}

std::shared_ptr<MFileFilterVector> MMediaFactory::getInputFileFilters()
{
    return cachedFilters(Attribute::CustomInputExtensions);
}

std::shared_ptr<MFileFilterVector> MMediaFactory::getOutputFileFilters()
{
    return cachedFilters(Attribute::CustomOutputExtensions);
}

} // namespace NMedia
