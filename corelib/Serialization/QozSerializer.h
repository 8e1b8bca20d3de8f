#pragma once

#include "Serialization/QobSerializer.h"

namespace NCore {
class AtomicFile;
}

namespace NReflection {

// The native text deflated as one zlib stream (level 1). The stream operations stay those of the native
// text serializer, so writing to a stream gives plain text whose header names "qoz".
class QozSerializer : public QobSerializer
{
    ZAVREK_CLASS(QozSerializer, QobSerializer, ZAVREK_NO_FIELDS)

public:
    using QobSerializer::read;
    using QobSerializer::write;

    std::string getFormat() const override { return "qoz"; }

    virtual bool readCompressed(std::istream& file, MObject::Shared& out);
    virtual bool writeCompressed(NCore::AtomicFile& file, const MObject::Shared& root);

    // The largest text a compressed file may inflate to; a small file could otherwise fill the memory.
    static void setInflateLimit(uint64_t bytes);
    static uint64_t getInflateLimit();

    void copyMembers(const QozSerializer&) {}

protected:
    bool readFileContent(std::istream& in, MObject::Shared& out) override { return readCompressed(in, out); }
    bool writeFileContent(NCore::AtomicFile& file, const std::string&, const MObject::Shared& root) override
    {
        return writeCompressed(file, root);
    }
};

} // namespace NReflection
