#include "Serialization/MSerializerFactory.h"

#include "Core/File.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MSerializerCollection)
ZAVREK_DEFINE_CLASS(MSerializerFactory, "MCompound", MSerializerFactory_FIELDS)

namespace {

void report(std::string* errorText, const std::string& text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

MSerializerFactory::Shared& MSerializerFactory::Singleton()
{
    static Shared factory = Create();
    return factory;
}

bool MSerializerFactory::initialize()
{
    MCompound::initialize();
    if (getSerializers())
        return false;
    setSerializers(MSerializerCollection::Create());
    auto qob = QobSerializer::Create();
    defineSerializer(qob->getFormat(), qob);
    auto qoz = QozSerializer::Create();
    defineSerializer(qoz->getFormat(), qoz);
    setIsInitialized(MBoolean::Create(true));
    return true;
}

bool MSerializerFactory::defineSerializer(const std::string& key, const std::shared_ptr<MSerializer>& serializer)
{
    setSerializer(key, serializer);
    return true;
}

bool MSerializerFactory::defineSerializerAlias(const std::string& alias, const std::string& key)
{
    auto serializer = getSerializer(key);
    if (!serializer)
        return false;
    return setSerializer(alias, serializer);
}

bool MSerializerFactory::setSerializer(const std::string& key, const std::shared_ptr<MSerializer>& serializer)
{
    auto serializers = getSerializers();
    return serializers && serializers->setItem(key, serializer);
}

std::shared_ptr<MSerializer> MSerializerFactory::getSerializer(const std::string& key) const
{
    auto serializers = getSerializers();
    return serializers ? serializers->getItem(key) : nullptr;
}

bool MSerializerFactory::hasSerializer(const std::string& key) const
{
    auto serializers = getSerializers();
    return serializers && serializers->hasItemKey(key);
}

bool MSerializerFactory::removeSerializer(const std::string& key)
{
    auto serializers = getSerializers();
    return serializers && serializers->removeItem(key);
}

uint64_t MSerializerFactory::getSerializerCount() const
{
    auto serializers = getSerializers();
    return serializers ? serializers->getItemCount() : 0;
}

bool MSerializerFactory::acceptsSerializer(const MObject::Shared& serializer) const
{
    auto serializers = getSerializers();
    return serializers && serializers->accepts(serializer);
}

std::vector<std::string> MSerializerFactory::getSerializerKeys() const
{
    std::vector<std::string> keys;
    if (auto serializers = getSerializers())
        for (const auto& key : serializers->getKeys())
            keys.push_back(key->getValue());
    return keys;
}

std::vector<std::shared_ptr<MSerializer>> MSerializerFactory::getSerializerValues() const
{
    auto serializers = getSerializers();
    return serializers ? serializers->getValues() : std::vector<std::shared_ptr<MSerializer>>();
}

std::shared_ptr<MSerializer> MSerializerFactory::copyOf(const std::shared_ptr<MSerializer>& serializer) const
{
    // The registered serializers never do file work themselves: options and progress set on a copy stay
    // with that copy, and two calls never share one.
    return serializer ? MSerializer::Cast(serializer->duplicate(true)) : nullptr;
}

std::shared_ptr<ISerializer> MSerializerFactory::findSerializer(const std::string& path) const
{
    const std::string extension = NCore::File::getExtension(path);
    if (extension.size() <= 1)
        return nullptr;
    return copyOf(getSerializer(extension.substr(1)));
}

bool MSerializerFactory::read(const std::string& path, MObject::Shared& out, const ProgressShared& progress,
                              std::string* errorText)
{
    try {
        auto serializer = findSerializer(path);
        if (!serializer) {
            report(errorText, "no serializer reads files named like " + path);
            return false;
        }
        serializer->setProgressIndicator(progress);
        const bool result = serializer->read(path, out);
        report(errorText, serializer->getErrorText());
        return result;
    } catch (const std::exception& error) {
        report(errorText, std::string("reading failed: ") + error.what());
    } catch (...) {
        report(errorText, "reading failed");
    }
    return false;
}

bool MSerializerFactory::readAs(const std::string& path, const std::shared_ptr<MType>& expected, MObject::Shared& out,
                                const ProgressShared& progress, std::string* errorText)
{
    MObject::Shared object;
    const bool result = read(path, object, progress, errorText);
    if (object && expected) {
        auto type = object->getType();
        if (!type || !type->is(expected)) {
            report(errorText, "the file holds " + (type ? type->getNameValue() : std::string("an object")) +
                                  " where " + expected->getNameValue() + " is expected");
            out.reset();
            return false;
        }
    }
    out = object;
    return result;
}

bool MSerializerFactory::write(const std::string& path, const MObject::Shared& root, const ProgressShared& progress,
                               const std::string& options, std::string* errorText)
{
    try {
        auto serializer = findSerializer(path);
        if (!serializer) {
            report(errorText, "no serializer writes files named like " + path);
            return false;
        }
        serializer->setProgressIndicator(progress);
        auto optionSet = serializer->getOptions();
        if (!optionSet) {
            optionSet = MSerializerOptions::Create(0u);
            serializer->setOptions(optionSet);
        }
        optionSet->setString(options);
        const bool result = serializer->write(path, root);
        report(errorText, serializer->getErrorText());
        return result;
    } catch (const std::exception& error) {
        report(errorText, std::string("writing failed: ") + error.what());
    } catch (...) {
        report(errorText, "writing failed");
    }
    return false;
}

bool MSerializerFactory::read(std::istream& in, const std::string& format, MObject::Shared& out,
                              const ProgressShared& progress, std::string* errorText)
{
    try {
        auto serializer = copyOf(getSerializer(format));
        if (!serializer) {
            report(errorText, "no serializer for the format " + format);
            return false;
        }
        serializer->setProgressIndicator(progress);
        const bool result = serializer->read(in, out);
        report(errorText, serializer->getErrorText());
        return result;
    } catch (const std::exception& error) {
        report(errorText, std::string("reading failed: ") + error.what());
    } catch (...) {
        report(errorText, "reading failed");
    }
    return false;
}

bool MSerializerFactory::write(std::ostream& out, const std::string& format, const MObject::Shared& root,
                               const ProgressShared& progress, const std::string& options, std::string* errorText)
{
    try {
        auto serializer = copyOf(getSerializer(format));
        if (!serializer) {
            report(errorText, "no serializer for the format " + format);
            return false;
        }
        auto optionSet = serializer->getOptions();
        if (!optionSet) {
            optionSet = MSerializerOptions::Create(0u);
            serializer->setOptions(optionSet);
        }
        optionSet->setString(options);
        serializer->setProgressIndicator(progress);
        const bool result = serializer->write(out, root);
        report(errorText, serializer->getErrorText());
        return result;
    } catch (const std::exception& error) {
        report(errorText, std::string("writing failed: ") + error.what());
    } catch (...) {
        report(errorText, "writing failed");
    }
    return false;
}

} // namespace NReflection
