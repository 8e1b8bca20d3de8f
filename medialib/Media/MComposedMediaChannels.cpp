/*
 * Presents a document assembly, or one document, as a channel whose frames are composed on
 * request. Create binds the model object and takes a snapshot; counts and frames are then read
 * through source(), which prefers the snapshot to the live object. Both channels compose through
 * composeWithTask, which keeps the task in the channel and changes it in place without a lock, so
 * requests that share a task must follow one another. The document channel also records its
 * identity and content version along with the snapshot.
 */
#include "Media/MComposedMediaChannels.h"

#include "Core/Algorithms.h"
#include "Core/File.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModel.h"
#include "Model/MModelSnapshot.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Reflection/ClassDefinition.h"

#include <unistd.h>

#include <chrono>

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MAssemblyMediaChannel, "MMediaChannel", MAssemblyMediaChannel_FIELDS,
                    type->getFieldDef("Assembly")->setIsReferenceValue(true);)
ZAVREK_DEFINE_CLASS(MDocumentMediaChannel, "MMediaChannel", MDocumentMediaChannel_FIELDS,
                    type->getFieldDef("Document")->setIsReferenceValue(true);)

namespace {

// Runs the channel's composition task for the document frame at the scale, making the task on first use.
MObject::Shared composeWithTask(std::shared_ptr<NProcess::MOperationTask>& task,
                                const std::shared_ptr<NModel::MDocumentFrame>& frame, float scale)
{
    if (!frame)
        return nullptr;
    // A later request replaces only the scale and the document frame; the pass range set when the
    // task was made stays as it was.
    if (task) {
        if (const auto context = task->getOperationContext()) {
            context->setFrameScaleValue(scale);
            context->setDocumentFrame(frame);
        }
    } else {
        task = NProcess::OComposeDocumentFrame::createTask(frame);
        // The channel's task is still null here, so the next request tries to make one again.
        if (!task)
            return nullptr;
        task->setFromToPass(0, 1);
        if (const auto context = task->getOperationContext())
            context->setFrameScaleValue(scale);
    }
    // The compose keeps an output the task already holds, so the last frame goes first.
    task->setOutputObject(nullptr);
    (void)task->execute();
    // The result of execute is not looked at: as the output was cleared before, a run that
    // produces none gives null and not the previous frame.
    return task->getOutputObject();
}

// The path of the project file of the document's project; empty for a project never saved.
std::string projectPathOf(const MMediaDocument::Shared& document)
{
    const auto model = document ? document->getModel() : nullptr;
    return model ? model->getPathValue() : std::string();
}

// Tells this run's unsaved states apart from those of any other run.
const std::string& runToken()
{
    // Made once, on first use, and the same until the process ends. The system can give a process
    // id out again, so the clock reading is added to it.
    static const std::string token =
        std::to_string(static_cast<long long>(getpid())) + "." +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    return token;
}

// What the document's frames show. A project as saved is told by its file's time and size, in any run; a
// project changed since is told also by the change counts of the document and of its assembly (whose
// other documents and operations reach its frames), which only this run can tell apart.
std::string contentVersionOf(const MMediaDocument::Shared& document,
                             const NModel::MDocumentAssembly::Shared& assembly)
{
    const auto model = document->getModel();
    const std::string project = model ? model->getPathValue() : std::string();
    std::string version = NCore::File::contentStamp(project);
    // No stamp means no version, even for a changed project: change counts alone would not tell
    // which project they belong to.
    if (version.empty())
        return version;
    // With stamp S, token T and change counts 5 and 9, a changed project gives S-T-5-9, and once
    // its changed flag is off the stamp alone. A document without an assembly counts 0 in the last
    // place.
    if (model->getModifiedValue())
        version += "-" + runToken() + "-" + std::to_string(document->getChangeCount()) + "-" +
                   std::to_string(assembly ? assembly->getChangeCount() : 0);
    return version;
}

} // namespace

MAssemblyMediaChannel::Shared MAssemblyMediaChannel::Create(const MMediaDocumentAssembly::Shared& assembly)
{
    auto channel = Create();
    if (assembly) {
        channel->setAssembly(assembly);
        channel->setFrameType(MTypeName::Create(assembly->getDocumentFrameType()));
        channel->setIndexValue(0);
        channel->takeSnapshot();
    }
    return channel;
}

void MAssemblyMediaChannel::takeSnapshot()
{
    const auto assembly = getAssembly();
    // If the copy comes back null or of another type, m_snapshot is null and source() falls back
    // to the live assembly.
    m_snapshot = assembly ? MMediaDocumentAssembly::Cast(assembly->duplicate(true)) : nullptr;
}

MMediaDocumentAssembly::Shared MAssemblyMediaChannel::source() const
{
    return m_snapshot ? m_snapshot : getAssembly();
}

uint64_t MAssemblyMediaChannel::getFrameCount() const
{
    const auto assembly = source();
    return assembly ? assembly->computeDocumentFrameCount() : 0;
}

bool MAssemblyMediaChannel::hasFrame(uint64_t frame) const
{
    // With 3 frames, 0 to 2 are accepted and 3 is not; without an assembly the count is 0 and
    // every frame is refused.
    return frame < getFrameCount();
}

MObject::Shared MAssemblyMediaChannel::getFrame(uint64_t frame, float scale) const
{
    const auto assembly = source();
    // The frame number is passed on without a check against the count; where the assembly gives no
    // document frame for it, composeWithTask returns null.
    return assembly ? composeWithTask(m_task, assembly->getDocumentFrame(frame), scale) : nullptr;
}

MDocumentMediaChannel::Shared MDocumentMediaChannel::Create(const MMediaDocument::Shared& document)
{
    auto channel = Create();
    if (document) {
        channel->setDocument(document);
        channel->setFrameType(MTypeName::Create(document->getFrameDataType()));
        channel->setMedia(document->getMedia());
        channel->setIndexValue(0);
        channel->takeSnapshot();
    }
    return channel;
}

void MDocumentMediaChannel::takeSnapshot()
{
    // Everything of the old snapshot goes first, so that leaving early, with no document or a
    // failed copy, cannot pair an old key or version with a new state.
    dropSnapshot();
    const auto document = getDocument();
    if (!document)
        return;
    NModel::MModelSnapshot snapshot;
    m_snapshot = MMediaDocument::Cast(snapshot.copyDocument(document));
    snapshot.link();
    if (!m_snapshot)
        return;
    // Read only after link, from the copy and not from the live document.
    m_snapshotAssembly = m_snapshot->getDocumentAssembly();
    m_identityKey = identityKey();
    // Taken from the live document and its live assembly, whose change counts are those that
    // editing moves on. It belongs in the same call as the copy, so that the version describes the
    // state that was copied.
    m_contentVersion = contentVersionOf(document, document->getDocumentAssembly());
}

void MDocumentMediaChannel::dropSnapshot()
{
    m_snapshot.reset();
    m_snapshotAssembly.reset();
    m_identityKey.clear();
    m_contentVersion.clear();
}

MMediaDocument::Shared MDocumentMediaChannel::source() const
{
    return m_snapshot ? m_snapshot : getDocument();
}

uint64_t MDocumentMediaChannel::getFrameCount() const
{
    const auto document = source();
    return document ? document->getFrameCount() : 0;
}

bool MDocumentMediaChannel::hasFrame(uint64_t frame) const
{
    return frame < getFrameCount();
}

MObject::Shared MDocumentMediaChannel::getFrame(uint64_t frame, float scale) const
{
    const auto document = source();
    // Checked against the same object the frame is then taken from, so the test and the
    // composition agree even if the live document has changed length.
    if (!document || !document->hasFrame(frame))
        return nullptr;
    return composeWithTask(m_task, document->getFrame(frame), scale);
}

std::string MDocumentMediaChannel::identityKey() const
{
    const auto document = getDocument();
    // A project never saved has an empty path, so its key is a dash and the UUID; a document
    // without a UUID leaves the path alone.
    std::string key = projectPathOf(document);
    if (document) {
        if (const auto uuid = document->getUUID())
            key += "-" + uuid->toString();
    }
    return key;
}

std::string MDocumentMediaChannel::getFrameUUID(uint64_t frame) const
{
    const std::string frameText = MIndex::ToString(frame);
    const std::string indexText = MIndex::ToString(getIndexValue());
    // With key K, channel index 0 and frame 7, the digest is that of K-0-7. Neither scale nor
    // content version enters it, so an edited frame keeps its identity and a cache has to compare
    // getContentVersion as well.
    const std::string key = m_snapshot ? m_identityKey : identityKey();
    return Cryptography::Algorithms::md5(key + "-" + indexText + "-" + frameText);
}

} // namespace NMedia
