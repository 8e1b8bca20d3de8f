/*
 * Keeps document types under text keys by passing each call on to one type collection, which
 * initialize puts in place. The methods fetch that collection afresh and test it first, so without
 * one, lookups come back empty, counts are zero and changes report false.
 */
#include "Model/MDocumentFactory.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDocumentFactory, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_MEMBERS(MDocumentFactory_MEMBERS, MDocumentFactory)

MDocumentFactory::Shared& MDocumentFactory::Singleton()
{
    static Shared factory = Create();
    // The pointer itself is returned by reference, so assigning to the result would replace the
    // factory for every later caller.
    return factory;
}

bool MDocumentFactory::initialize()
{
    MCompound::initialize();
    setDocumentTypes(MTypeCollection::Create());
    return true;
}

bool MDocumentFactory::setDocumentType(const MString& key, const TypeShared& type)
{
    auto types = getDocumentTypes();
    // False covers both a missing collection and a refusal by setItem; the caller can't tell
    // which.
    return types && types->setItem(key, type);
}

MDocumentFactory::TypeShared MDocumentFactory::getDocumentType(const MString& key) const
{
    auto types = getDocumentTypes();
    return types ? types->getItem(key) : nullptr;
}

bool MDocumentFactory::hasDocumentType(const MString& key) const
{
    auto types = getDocumentTypes();
    return types && types->hasItemKey(key);
}

bool MDocumentFactory::removeDocumentType(const MString& key)
{
    auto types = getDocumentTypes();
    return types && types->removeItem(key);
}

std::vector<std::shared_ptr<MString>> MDocumentFactory::getDocumentTypeKeys() const
{
    auto types = getDocumentTypes();
    // An empty list likewise means either no types or no collection.
    return types ? types->getKeys() : std::vector<std::shared_ptr<MString>>();
}

std::vector<MDocumentFactory::TypeShared> MDocumentFactory::getDocumentTypeValues() const
{
    auto types = getDocumentTypes();
    return types ? types->getValues() : std::vector<TypeShared>();
}

uint64_t MDocumentFactory::getDocumentTypeCount() const
{
    auto types = getDocumentTypes();
    return types ? types->getItemCount() : 0;
}

bool MDocumentFactory::acceptsDocumentType(const TypeShared& type) const
{
    auto types = getDocumentTypes();
    return types && types->accepts(type);
}

} // namespace NModel
