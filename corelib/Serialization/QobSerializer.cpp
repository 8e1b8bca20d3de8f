#include "Serialization/QobSerializer.h"

#include "Core/ProgressSink.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Serialization/MSerializerDocument.h"
#include "Serialization/QobReader.h"
#include "Serialization/QobWriter.h"

#include <istream>
#include <ostream>

namespace NReflection {

ZAVREK_DEFINE_CLASS(QobSerializer, "MSerializer", ZAVREK_NO_FIELDS)

bool QobSerializer::write(std::ostream& out, const MObject::Shared& root)
{
    setErrorText("");
    try {
        auto writer = QobWriter::Create();
        writer->setSerializer(this);
        writer->setProgressIndicator(getProgressIndicator());
        auto options = getOptions();
        std::string header = std::string(brand()) + ":" + getFormat() + ":" +
                             MSerializerVersion::formatVersion(getVersion()) + ":" +
                             (options ? options->getString() : std::string()) + "\n";
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        bool result = false;
        if (isCompact()) {
            auto document = MSerializerDocument::Create();
            document->buildIndex();
            // Held without the field setter, so that writing never makes the document the root's owner.
            document->getPrivateMSerializerDocument()->Data = root;
            // Filled by the writer with the names of the classes it writes below Data.
            auto names = MStringVector::Create();
            names->setNotifyAll(false);
            names->setIsTransactionable(false);
            document->getPrivateMSerializerDocument()->Names = names;
            result = writer->write(out, document);
        } else {
            result = writer->write(out, root);
        }
        if (!result)
            setErrorText(writer->getErrorText().empty() ? std::string("the output stream failed")
                                                        : writer->getErrorText());
        return result;
    } catch (const std::exception& error) {
        addErrorText(std::string("writing failed: ") + error.what());
    } catch (...) {
        addErrorText("writing failed");
    }
    return false;
}

bool QobSerializer::read(std::istream& in, MObject::Shared& out)
{
    setErrorText("");
    try {
        uint64_t size = 0;
        const auto start = in.tellg();
        if (start != std::istream::pos_type(-1)) {
            in.seekg(0, std::ios::end);
            const auto end = in.tellg();
            in.seekg(start);
            if (end != std::istream::pos_type(-1) && end > start)
                size = static_cast<uint64_t>(end - start);
        }
        in.clear();
        auto reader = QobReader::Create();
        reader->attach(in);
        return readWith(*reader, size, out);
    } catch (const std::exception& error) {
        addErrorText(std::string("reading failed: ") + error.what());
    } catch (...) {
        addErrorText("reading failed");
    }
    return false;
}

bool QobSerializer::readText(const char* data, std::size_t size, MObject::Shared& out)
{
    auto reader = QobReader::Create();
    reader->attach(data, size);
    return readWith(*reader, size, out);
}

bool QobSerializer::readWith(QobReader& reader, uint64_t size, MObject::Shared& out)
{
    reader.setSerializer(this);
    reader.setProgressIndicator(getProgressIndicator());
    reader.setInputSize(size);
    if (auto progress = getProgressIndicator())
        progress->initializeProgress(0, NCore::IProgressSink::clampToRange(size), 0);

    std::string header;
    if (!reader.readLine(header)) {
        out.reset();
        setErrorText("the input is empty");
        return false;
    }
    std::vector<std::string> pieces;
    MString::split(header, ":", pieces, true);
    if (pieces.empty() || pieces[0] != brand()) {
        setErrorText("line 1: this is not an object file of this program");
        return false;
    }
    if (pieces.size() >= 2 && pieces[1] != getFormat()) {
        setErrorText("line 1: the file is in the format \"" + pieces[1] + "\", not \"" + getFormat() + "\"");
        return false;
    }
    if (pieces.size() >= 3) {
        // Every file of this program has the version 1.0.1; the number refuses nothing yet.
        MSerializerVersion version;
        MSerializerVersion::parseVersion(pieces[2], version);
    }
    // A header without options means none, whatever this serializer was last set to.
    auto options = MSerializerOptions::Create(0u);
    options->setString(pieces.size() >= 4 ? pieces[3] : std::string());
    setOptions(options);

    MObject::Shared tree;
    const bool result = reader.readObjects(tree);
    if (!result)
        setErrorText(reader.getErrorText());
    // What the read left out or defaulted is told, also when it succeeded.
    for (const auto& warning : reader.messages().texts(NCore::MessageLog::Severity::Warning))
        addWarningText(warning);
    if (isCompact()) {
        // A compact file whose root is no document hands back nothing: its root is of no class a caller
        // expects.
        auto document = MSerializerDocument::Cast(tree);
        out = document ? document->getData() : nullptr;
    } else {
        out = tree;
    }
    return result;
}

} // namespace NReflection
