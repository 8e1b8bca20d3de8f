/*
 * Runs the file side of reading and writing and leaves the format to subclasses. The path forms of
 * read() and write() clear the log, set the progress range, call readFileContent() or
 * writeFileContent(), which by default end in the stream forms, and turn failures and exceptions
 * into error texts and the answer false. A write goes into an AtomicFile that takes the old file's
 * place only on commit(). The conversion of version numbers to and from text and the object count
 * behind the write progress stand here too.
 */
#include "Serialization/MSerializer.h"

#include "Core/AtomicFile.h"
#include "Core/File.h"
#include "Core/ProgressSink.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectCounter.h"
#include "Reflection/MTraverser.h"
#include "Serialization/QobWriter.h"
#include "Serialization/SerializerStreams.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <ostream>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MSerializer, "MCompound", MSerializer_FIELDS)

std::string MSerializerVersion::formatVersion(const MSerializerVersion& version)
{
    std::string text;
    // The longest int32_t, -2147483648, takes 11 characters, so to_chars has room for any number.
    char buffer[16];
    for (int32_t number : {version.major, version.minor, version.patch}) {
        if (!text.empty())
            text.push_back('.');
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
        text.append(buffer, result.ptr);
    }
    return text;
}

// The answer is true for any text, so it does not tell whether a number was found. "2..7" sets
// major to 2 and patch to 7 and keeps minor, because the middle piece is empty.
bool MSerializerVersion::parseVersion(const std::string& text, MSerializerVersion& version)
{
    int32_t* numbers[] = {&version.major, &version.minor, &version.patch};
    std::size_t start = 0;
    for (int32_t* number : numbers) {
        // After the last piece start lies past the end: "3.1" has size 3 and start becomes 4, so
        // patch is not touched.
        if (start > text.size())
            break;
        std::size_t end = text.find('.', start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        const std::size_t first = piece.find_first_not_of(" \t");
        const std::size_t last = piece.find_last_not_of(" \t");
        if (first != std::string::npos) {
            piece = piece.substr(first, last - first + 1);
            int32_t value = 0;
            auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // The number must use up the whole trimmed piece: "4b" parses as 4 but stops before
            // the b and is dropped, as is a value that does not fit int32_t.
            if (result.ec == std::errc() && result.ptr == piece.data() + piece.size())
                *number = value;
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<ISerializer> ISerializer::Cast(const std::shared_ptr<MObject>& object)
{
    return std::dynamic_pointer_cast<ISerializer>(object);
}

bool MSerializer::initialize()
{
    MCompound::initialize();
    setOptions(MSerializerOptions::Create(0u));
    return true;
}

bool MSerializer::isCompact() const
{
    auto options = getOptions();
    return options && options->isCompact();
}

// A fallback that fails: a subclass that overrides the stream form is reached from the path form
// through readFileContent().
bool MSerializer::read(std::istream&, MObject::Shared&)
{
    setErrorText("this serializer reads no format");
    return false;
}

bool MSerializer::write(std::ostream&, const MObject::Shared&)
{
    setErrorText("this serializer writes no format");
    return false;
}

namespace {

// Counts what the writer enters: no references, nothing that is not serializable. A plain counter would
// climb the owner links and count the whole application.
class MWrittenObjectCounter : public MObjectCounter
{
public:
    bool visitCompoundField(const MObject::Shared& parent, const std::string& name, const MObject::Shared&,
                            ITraverser&) override
    {
        auto* container = dynamic_cast<IContainer*>(parent.get());
        return !(container && (container->isWeakItem(name) || container->isInternalItem(name)));
    }
    bool visitVectorItem(const MObject::Shared& parent, uint64_t, const MObject::Shared&,
                         ITraverser&) override
    {
        return !weak(parent);
    }
    bool visitSetItem(const MObject::Shared& parent, const MObject::Shared&, ITraverser&) override
    {
        return !weak(parent);
    }
    bool visitMapItem(const MObject::Shared& parent, MObject& key, const MObject::Shared&,
                      ITraverser&) override
    {
        auto* container = dynamic_cast<IContainer*>(parent.get());
        return !(container && container->isWeakItem(key));
    }
    bool visitCollectionItem(const MObject::Shared& parent, MObject& key, const MObject::Shared&,
                             ITraverser&) override
    {
        auto* container = dynamic_cast<IContainer*>(parent.get());
        return !(container && container->isWeakItem(key));
    }

private:
    static bool weak(const MObject::Shared& parent)
    {
        // The same key is asked for whichever item is visited, so one answer covers the whole
        // vector or set.
        auto* container = dynamic_cast<IContainer*>(parent.get());
        return container && container->isWeakItem(std::string("0"));
    }
};

} // namespace

uint64_t MSerializer::countWrittenObjects(const MObject::Shared& root)
{
    MWrittenObjectCounter counter;
    MTraverser traverser;
    traverser.traverse(root, counter, MSerializableFilter::Create());
    return counter.getCount();
}

void MSerializer::startWriteProgress(const MObject::Shared& root)
{
    // Counting walks the whole tree once before the write, so it is left out when nobody watches.
    if (m_progress)
        m_progress->initializeProgress(0, NCore::IProgressSink::clampToRange(countWrittenObjects(root)), 0);
}

bool MSerializer::read(const std::string& path, MObject::Shared& out)
{
    setErrorText("");
    try {
        if (!NCore::File::exists(path) || !NCore::File::isFile(path)) {
            setErrorText("there is no file " + path);
            return false;
        }
        if (m_progress) {
            // A read measures its progress in bytes of the file, a write in objects. A negative
            // size counts as 0.
            const int64_t size = NCore::File::fileSize(path);
            m_progress->initializeProgress(
                0, NCore::IProgressSink::clampToRange(size > 0 ? uint64_t(size) : 0), 0);
        }
        // Binary: the reader takes LF, CR LF and a lone CR as line ends itself.
        std::ifstream in(path, std::ios::in | std::ios::binary);
        if (!in.is_open()) {
            setErrorText(std::string("cannot open ") + path + ": " + std::strerror(errno));
            return false;
        }
        const bool result = readFileContent(in, out);
        if (result && m_progress)
            m_progress->setCompleted();
        return result;
    } catch (const std::exception& error) {
        // Added, not set: an error that the reader logged before the exception stays the first one
        // and so remains the text that getErrorText() gives.
        addErrorText(std::string("reading failed: ") + error.what());
    } catch (...) {
        addErrorText("reading failed");
    }
    return false;
}

bool MSerializer::writeFileContent(NCore::AtomicFile& file, const std::string&, const MObject::Shared& root)
{
    MAtomicFileBuf buffer(file);
    std::ostream stream(&buffer);
    bool result = write(stream, root);
    // Bytes may still wait in the buffer; without the flush a failure to write them would not show
    // in the check below.
    stream.flush();
    if (!stream || buffer.failed()) {
        // When write() itself answered false its own text is kept, since setErrorText() would
        // clear it. EIO stands in where the buffer recorded no error number.
        if (result)
            setErrorText(std::string("writing the file failed: ") +
                         std::strerror(buffer.failedErrno() ? buffer.failedErrno() : EIO));
        result = false;
    }
    return result;
}

bool MSerializer::write(const std::string& path, const MObject::Shared& root)
{
    // Taken before the log is cleared and held to the end, so a second file write on this object
    // can neither wipe the texts nor restart the progress of a running one.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    setErrorText("");
    try {
        startWriteProgress(root);
        // The old file stays as it is until the new content is complete on disk.
        // The texts leave the path out: whoever asked for the write names the file.
        NCore::AtomicFile file(path);
        if (!file.isOpen()) {
            setErrorText(std::string("no new file can be made there: ") + std::strerror(file.error()));
            return false;
        }
        bool result = writeFileContent(file, path, root);
        // Reached with a true result only after all content went out without an error. On a false
        // result or an exception the file object goes out of scope uncommitted.
        if (result && !file.commit()) {
            setErrorText(std::string("the new content could not take the old file's place: ") +
                         std::strerror(file.error() ? file.error() : EIO));
            result = false;
        }
        // Completion is told only after the commit, so a failed replacement is never shown as
        // done.
        if (result && m_progress)
            m_progress->setCompleted();
        return result;
    } catch (const std::exception& error) {
        addErrorText(std::string("writing failed: ") + error.what());
    } catch (...) {
        addErrorText("writing failed");
    }
    return false;
}

} // namespace NReflection
