#pragma once

#include "Reflection/MBoolean.h"
#include "Reflection/MCollection.h"
#include "Reflection/MCompound.h"
#include "Reflection/MString.h"
#include "Serialization/MSerializer.h"

#include <iosfwd>

namespace NCore {
class MessageLog;
}

namespace NReflection {

using MSerializerCollectionBase = MCollection<MString, MSerializer>;

// Serializers by format word; one serializer may stand under several keys.
class MSerializerCollection : public MSerializerCollectionBase
{
    ZAVREK_CLASS(MSerializerCollection, MSerializerCollectionBase, ZAVREK_NO_FIELDS)
};

#define MSerializerFactory_FIELDS(F, C) F(C, OBJECT, Serializers, MSerializerCollection)

// The registry through which every file is read and written: the serializer of a path is the one filed
// under its extension. File work is always done on a copy of the registered serializer, so several
// threads may read and write at once.
class MSerializerFactory : public MCompound
{
    ZAVREK_CLASS(MSerializerFactory, MCompound, MSerializerFactory_FIELDS)

public:
    using ProgressShared = std::shared_ptr<NCore::IProgressSink>;

    static Shared& Singleton();

    bool initialize() override;

    bool defineSerializer(const std::string& key, const std::shared_ptr<MSerializer>& serializer);
    // Files the serializer of an existing key under the alias as well; false when the key is unknown.
    bool defineSerializerAlias(const std::string& alias, const std::string& key);
    bool setSerializer(const std::string& key, const std::shared_ptr<MSerializer>& serializer);
    std::shared_ptr<MSerializer> getSerializer(const std::string& key) const;
    bool hasSerializer(const std::string& key) const;
    bool removeSerializer(const std::string& key);
    uint64_t getSerializerCount() const;
    bool acceptsSerializer(const MObject::Shared& serializer) const;
    std::vector<std::shared_ptr<MSerializer>> getSerializerValues() const;

    std::shared_ptr<MBoolean> getIsInitialized() const { return m_isInitialized; }
    void setIsInitialized(const std::shared_ptr<MBoolean>& value) { m_isInitialized = value; }

    // A deep copy of the serializer filed under the path's extension (exact case), or empty.
    std::shared_ptr<ISerializer> findSerializer(const std::string& path) const;

    // The log, when given, is told why an operation answered false, and what a read that succeeded warns
    // of.
    [[nodiscard]] bool read(const std::string& path, MObject::Shared& out, const ProgressShared& progress,
                            NCore::MessageLog* log = nullptr);
    // As read, and the object read must be of the expected type or derive from it; out is left empty
    // otherwise.
    [[nodiscard]] bool readAs(const std::string& path, const std::shared_ptr<MType>& expected,
                              MObject::Shared& out, const ProgressShared& progress,
                              NCore::MessageLog* log = nullptr);
    [[nodiscard]] bool write(const std::string& path, const MObject::Shared& root,
                             const ProgressShared& progress, const std::string& options,
                             NCore::MessageLog* log = nullptr);
    [[nodiscard]] bool read(std::istream& in, const std::string& format, MObject::Shared& out,
                            const ProgressShared& progress, NCore::MessageLog* log = nullptr);
    [[nodiscard]] bool readAs(std::istream& in, const std::string& format,
                              const std::shared_ptr<MType>& expected, MObject::Shared& out,
                              const ProgressShared& progress, NCore::MessageLog* log = nullptr);
    [[nodiscard]] bool write(std::ostream& out, const std::string& format, const MObject::Shared& root,
                             const ProgressShared& progress, const std::string& options,
                             NCore::MessageLog* log = nullptr);

    void copyMembers(const MSerializerFactory& other) { m_isInitialized = other.m_isInitialized; }

private:
    std::shared_ptr<MSerializer> copyOf(const std::shared_ptr<MSerializer>& serializer) const;

    std::shared_ptr<MBoolean> m_isInitialized = MBoolean::Create(false);
};

} // namespace NReflection
