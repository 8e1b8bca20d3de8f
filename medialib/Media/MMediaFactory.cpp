/*
 * Finds media file types by name or extension and makes media file objects from them. The getters
 * fill their table from the type registry when it is empty, the find methods look up a lower-case
 * extension in it, and createInputMediaFileObject turns the type found into an object that has
 * read its file. Filling and replacing tables happen under one recursive lock.
 */
#include "Media/MMediaFactory.h"

#include "Core/File.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NMedia {

using namespace NReflection;

std::shared_ptr<MType> MMediaFactory::Class()
{
    // No registered type of its own.
    return MObject::Class();
}

// The factory is made on the first call, which the language guards against concurrent first use.
// The reference is to the shared pointer itself, so assigning through it would replace the factory
// for every later caller.
MMediaFactory::Shared& MMediaFactory::Singleton()
{
    static Shared factory = Create();
    return factory;
}

// Since the getters take an empty table as not yet filled, running this again makes them read the
// registry anew.
bool MMediaFactory::initialize()
{
    m_mediaTypes = MTypeCollection::Create();
    m_mediaFileTypes = MTypeCollection::Create();
    m_inputByExtension = MTypeCollection::Create();
    m_outputByExtension = MTypeCollection::Create();
    return true;
}

void MMediaFactory::copyMembers(const MMediaFactory& other)
{
    m_mediaTypes = other.m_mediaTypes;
    m_mediaFileTypes = other.m_mediaFileTypes;
    m_inputByExtension = other.m_inputByExtension;
    m_outputByExtension = other.m_outputByExtension;
}

std::string MMediaFactory::getExtensionList(const TypeShared& type, const char* attribute)
{
    if (!type)
        return std::string();
    auto text = std::dynamic_pointer_cast<MString>(type->getDecoration(attribute));
    return text ? text->getValue() : std::string();
}

// getExtensionList reads any text attribute, so it serves for the label too; a null type gives an
// empty label.
std::string MMediaFactory::getLabel(const TypeShared& type)
{
    return getExtensionList(type, Attribute::InfoLabel);
}

MMediaFactory::TypeTable MMediaFactory::fillByName(TypeTable& table, const TypeShared& base)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!table)
        table = MTypeCollection::Create();
    // An empty table counts as unfilled: a call made before any type is registered does no lasting
    // harm, and the next one scans again. Once one type is in, types registered later are not
    // added.
    if (table->getItemCount() > 0 || !base)
        return table;
    for (const auto& type : base->getDescendantsRec()->getValues())
        if (type)
            table->setItem(type->getNameValue(), type);
    return table;
}

MMediaFactory::TypeTable MMediaFactory::fillByExtension(TypeTable& table, const char* attribute)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!table)
        table = MTypeCollection::Create();
    if (table->getItemCount() > 0)
        return table;
    const TypeShared base = MMediaFile::Class();
    for (const auto& type : base->getDescendantsRec()->getValues()) {
        // An abstract type may carry a list for its descendants to inherit, but it must not own an
        // extension, because the type found for a path is asked to create an object.
        if (!type || !type->inherits(base) || type->isAbstract())
            continue;
        std::vector<std::string> items;
        MString::split(getExtensionList(type, attribute), ",", items, true);
        // Keys are lowered here and findByExtension lowers what it looks for, so both sides must
        // stay alike: a list "MOV,Mp4" gives the keys "mov" and "mp4", and a path ending in ".MOV"
        // finds the first.
        for (const auto& item : items)
            table->setItem(MString::lower(item), type);
    }
    return table;
}

MMediaFactory::TypeTable MMediaFactory::getMediaObjectTypes()
{
    return fillByName(m_mediaTypes, MMedia::Class());
}

MMediaFactory::TypeTable MMediaFactory::getMediaFileTypes()
{
    return fillByName(m_mediaFileTypes, MMediaFile::Class());
}

MMediaFactory::TypeTable MMediaFactory::getInputMediaFileTypesByExtension()
{
    return fillByExtension(m_inputByExtension, Attribute::CustomInputExtensions);
}

MMediaFactory::TypeTable MMediaFactory::getOutputMediaFileTypesByExtension()
{
    return fillByExtension(m_outputByExtension, Attribute::CustomOutputExtensions);
}

// A table with items is used as it stands. After null or an empty table, the next call of the
// filling getter builds the content from the registry, in the empty table itself if one was given.
void MMediaFactory::setInputMediaFileTypesByExtension(const TypeTable& table)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_inputByExtension = table;
}

MMediaFactory::TypeShared MMediaFactory::findByExtension(const TypeTable& table, const std::string& extension)
{
    return table ? table->getItem(MString::lower(extension)) : nullptr;
}

MMediaFactory::TypeShared MMediaFactory::findInputFileMediaType(const std::string& path)
{
    return findByExtension(getInputMediaFileTypesByExtension(), NCore::File::getExtension(path));
}

MMediaFactory::TypeShared MMediaFactory::findOutputFileMediaType(const std::string& path)
{
    return findByExtension(getOutputMediaFileTypesByExtension(), NCore::File::getExtension(path));
}

MMediaFactory::TypeShared MMediaFactory::findInputExtensionMediaType(const std::string& extension)
{
    return findByExtension(getInputMediaFileTypesByExtension(), extension);
}

MMediaFactory::TypeShared MMediaFactory::findOutputExtensionMediaType(const std::string& extension)
{
    return findByExtension(getOutputMediaFileTypesByExtension(), extension);
}

MMediaFile::Shared MMediaFactory::createInputMediaFileObject(const std::string& path, const TypeShared& given,
                                                             NCore::MessageLog* log)
{
    // A given type wins over the extension, so a file with an unlisted extension can still be
    // opened. As the caller may pass any type, the check for MMediaFile below is needed for that
    // case too.
    const TypeShared type = given ? given : findInputFileMediaType(path);
    if (!type || !type->inherits(MMediaFile::Class())) {
        NCore::reportError(log, "\"" + path + "\" is of a format that cannot be imported");
        return nullptr;
    }
    auto file = MMediaFile::Cast(type->createObject());
    if (!file) {
        NCore::reportError(log, "no media can be made for \"" + path + "\"");
        return nullptr;
    }
    // The path goes in first: the name is then asked of the object itself, and loadInfo gets no
    // path as an argument.
    file->setPath(MString::Create(path));
    file->setName(MString::Create(file->getFileName()));
    // Only a caller that hears why pays for the media's closer look.
    NCore::MessageLog why;
    const bool read = file->loadInfo(log ? &why : nullptr);
    // A failed read leaves at least one error in the log, the general one only if the media gave
    // none. What the media noted during a successful read is appended as well.
    if (!read && !why.hasErrors())
        why.addError("\"" + path + "\" cannot be read");
    if (log)
        log->append(why);
    return read ? file : nullptr;
}

MMediaFile::Shared MMediaFactory::createInputMediaFileObject(const std::string& path,
                                                             const std::string& typeName,
                                                             NCore::MessageLog* log)
{
    // If the name yields no type, the null passed on means that the extension decides.
    return createInputMediaFileObject(path, MObjectFactory::getClass(typeName), log);
}

} // namespace NMedia
