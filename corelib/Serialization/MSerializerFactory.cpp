/*
 * Keeps the serializers by key and routes each read and write to a fresh copy of one of them. A
 * path is turned into a key by its extension, while the stream forms are given the key as the
 * format. Both end in runSerializer(), which prepares the copy, runs the operation and carries its
 * error text and warnings into the caller's log. The readAs() forms read into a local object first
 * and then check its type. The singleton registers the two built-in formats when it is
 * initialized.
 */
#include "Serialization/MSerializerFactory.h"

#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MSerializerCollection)
ZAVREK_DEFINE_CLASS(MSerializerFactory, "MCompound", MSerializerFactory_FIELDS)

namespace {

// A serializer that succeeded leaves no text, and nothing is added then.
void report(NCore::MessageLog* log, const std::string& text)
{
    if (!text.empty())
        NCore::reportError(log, text);
}

// Every read and write of the registry goes one way: the serializer copy it finds gets the progress
// indicator (and, for a write, the options), runs the operation and leaves its error text; nothing thrown
// escapes, not even from the finding.
template <class Find, class Operation>
bool runSerializer(Find find, const std::string& missing, const char* verb,
                   const MSerializerFactory::ProgressShared& progress, const std::string* options,
                   NCore::MessageLog* log, Operation operation)
{
    try {
        const std::shared_ptr<ISerializer> serializer = find();
        if (!serializer) {
            report(log, missing);
            return false;
        }
        // Reads pass no options and leave those of the copy alone. A write always passes its
        // string, even an empty one, and a copy without an option set is given one first to take
        // it.
        if (options) {
            auto optionSet = serializer->getOptions();
            if (!optionSet) {
                optionSet = MSerializerOptions::Create(0u);
                serializer->setOptions(optionSet);
            }
            optionSet->setString(*options);
        }
        serializer->setProgressIndicator(progress);
        const bool result = operation(*serializer);
        // Only the first error of the operation reaches the log, as getErrorText() gives no more.
        report(log, serializer->getErrorText());
        // What a read left out or defaulted is told even when it succeeded.
        if (auto* own = dynamic_cast<MSerializer*>(serializer.get()); own && log)
            for (const auto& warning : own->messages().texts(NCore::MessageLog::Severity::Warning))
                log->addWarning(warning);
        return result;
    } catch (const std::exception& error) {
        report(log, std::string(verb) + " failed: " + error.what());
    } catch (...) {
        report(log, std::string(verb) + " failed");
    }
    return false;
}

} // namespace

// The first call creates the registry, and the language makes that creation happen once even when
// several threads call together. The result is a reference to the shared pointer itself, so
// assigning to it replaces the registry for everyone.
MSerializerFactory::Shared& MSerializerFactory::Singleton()
{
    static Shared factory = Create();
    return factory;
}

bool MSerializerFactory::initialize()
{
    MCompound::initialize();
    // A second call answers false and changes nothing, which keeps serializers that were added or
    // removed since the first.
    if (getSerializers())
        return false;
    // The collection has to be there before the first defineSerializer(), because setSerializer()
    // stores nothing without it.
    setSerializers(MSerializerCollection::Create());
    auto qob = QobSerializer::Create();
    defineSerializer(qob->getFormat(), qob);
    auto qoz = QozSerializer::Create();
    defineSerializer(qoz->getFormat(), qoz);
    // Set last, so the flag turns true only after both formats have been filed.
    setIsInitialized(MBoolean::Create(true));
    return true;
}

bool MSerializerFactory::defineSerializer(const std::string& key,
                                          const std::shared_ptr<MSerializer>& serializer)
{
    setSerializer(key, serializer);
    return true;
}

// Both keys then lead to the same serializer object, not to two copies. Options set on it through
// one key therefore also show under the other.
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

// Hands out the registered serializer without going through copyOf(), so changes made to it are
// changes to the registry's own object. For file work use findSerializer().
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
    // The extension comes with its dot: ".abc" becomes the key "abc". A size of 0 or 1 means no
    // extension or a lone dot, and neither can name a serializer.
    if (extension.size() <= 1)
        return nullptr;
    return copyOf(getSerializer(extension.substr(1)));
}

bool MSerializerFactory::read(const std::string& path, MObject::Shared& out, const ProgressShared& progress,
                              NCore::MessageLog* log)
{
    // The lambdas capture by reference, which holds because runSerializer() calls them before it
    // returns and keeps neither.
    return runSerializer([&] { return findSerializer(path); }, "no serializer reads files named like " + path,
                         "reading", progress, nullptr, log,
                         [&](ISerializer& serializer) { return serializer.read(path, out); });
}

namespace {

// The answer of a read whose root must be of the expected type or derive from it.
bool keepIfExpected(bool read, const MObject::Shared& object, const std::shared_ptr<MType>& expected,
                    MObject::Shared& out, NCore::MessageLog* log)
{
    // Without an expected type any object passes. An empty object skips the check too, so out is
    // then empty and the answer is that of the read.
    if (object && expected) {
        auto type = object->getType();
        if (!type || !type->is(expected)) {
            report(log, "the file holds " + (type ? type->getNameValue() : std::string("an object")) +
                            " where " + expected->getNameValue() + " is expected");
            // A wrong type makes the answer false even after a successful read, and out is emptied
            // so that the caller cannot go on with an object of that type.
            out.reset();
            return false;
        }
    }
    // The answer of the read is passed through unchanged: if a failed read left an object of a
    // fitting type, the caller gets that object together with false.
    out = object;
    return read;
}

} // namespace

bool MSerializerFactory::readAs(const std::string& path, const std::shared_ptr<MType>& expected,
                                MObject::Shared& out, const ProgressShared& progress, NCore::MessageLog* log)
{
    // Read into a local first, so that an object of the wrong type never appears in the caller's
    // out.
    MObject::Shared object;
    const bool result = read(path, object, progress, log);
    return keepIfExpected(result, object, expected, out, log);
}

bool MSerializerFactory::readAs(std::istream& in, const std::string& format,
                                const std::shared_ptr<MType>& expected, MObject::Shared& out,
                                const ProgressShared& progress, NCore::MessageLog* log)
{
    MObject::Shared object;
    const bool result = read(in, format, object, progress, log);
    return keepIfExpected(result, object, expected, out, log);
}

bool MSerializerFactory::write(const std::string& path, const MObject::Shared& root,
                               const ProgressShared& progress, const std::string& options,
                               NCore::MessageLog* log)
{
    // Options are set on the copy that this call alone uses, so they do not carry over to the next
    // write.
    return runSerializer([&] { return findSerializer(path); },
                         "no serializer writes files named like " + path, "writing", progress, &options, log,
                         [&](ISerializer& serializer) { return serializer.write(path, root); });
}

bool MSerializerFactory::read(std::istream& in, const std::string& format, MObject::Shared& out,
                              const ProgressShared& progress, NCore::MessageLog* log)
{
    // A stream has no name to take an extension from, so the format is used as the key as it
    // stands, without a dot. An alias works here as well.
    return runSerializer([&] { return copyOf(getSerializer(format)); },
                         "no serializer for the format " + format, "reading", progress, nullptr, log,
                         [&](ISerializer& serializer) { return serializer.read(in, out); });
}

bool MSerializerFactory::write(std::ostream& out, const std::string& format, const MObject::Shared& root,
                               const ProgressShared& progress, const std::string& options,
                               NCore::MessageLog* log)
{
    // Goes straight to the stream form of the serializer, so the AtomicFile step of the path form
    // does not apply: whatever was written before a failure stays in the caller's stream.
    return runSerializer([&] { return copyOf(getSerializer(format)); },
                         "no serializer for the format " + format, "writing", progress, &options, log,
                         [&](ISerializer& serializer) { return serializer.write(out, root); });
}

} // namespace NReflection
