#pragma once

#include "Serialization/MSerializer.h"

namespace NReflection {

class QobReader;

// The native text format: a header line, then one line per object in depth-first order.
class QobSerializer : public MSerializer
{
    ZAVREK_CLASS(QobSerializer, MSerializer, ZAVREK_NO_FIELDS)

public:
    using MSerializer::read;
    using MSerializer::write;

    MSerializerVersion getVersion() const override { return MSerializerVersion{1, 0, 1}; }
    std::string getFormat() const override { return "qob"; }
    bool read(std::istream& in, MObject::Shared& out) override;
    bool write(std::ostream& out, const MObject::Shared& root) override;

    static const char* brand() { return "Zavrek"; }

protected:
    // Reads a whole text held in memory, header line included.
    bool readText(const char* data, std::size_t size, MObject::Shared& out);

private:
    bool readWith(QobReader& reader, uint64_t size, MObject::Shared& out);
};

} // namespace NReflection
