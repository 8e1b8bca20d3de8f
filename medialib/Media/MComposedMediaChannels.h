#pragma once

#include "Media/MMediaChannel.h"
#include "Media/MMediaDocument.h"
#include "Media/MMediaDocumentAssembly.h"

namespace NProcess {
class MOperationTask;
}

namespace NMedia {

#define MAssemblyMediaChannel_FIELDS(F, C) F(C, WEAK, Assembly, MMediaDocumentAssembly)

// A media document assembly seen as a channel: frame i is frame i of the assembly, composed on request in
// the calling thread. The composition task is made on the first request and reused for every later one.
//
// Frames are composed from a snapshot: a deep copy of the assembly that Create takes on the thread that
// edits the model, so that a worker composing frames never reads what the user changes meanwhile.
// takeSnapshot takes a new one; a channel without a snapshot composes the assembly itself.
class MAssemblyMediaChannel : public MMediaChannel
{
    ZAVREK_CLASS(MAssemblyMediaChannel, MMediaChannel, MAssemblyMediaChannel_FIELDS)

public:
    static Shared Create(const MMediaDocumentAssembly::Shared& assembly);

    uint64_t getFrameCount() const override;
    bool hasFrame(uint64_t frame) const override;
    NReflection::MObject::Shared getFrame(uint64_t frame, float scale) const override;
    bool setFrame(uint64_t, const NReflection::MObject::Shared&) override { return false; }

    std::shared_ptr<NProcess::MOperationTask> getCompositionTask() const { return m_task; }

    // Call on the thread that edits the model.
    void takeSnapshot();
    void dropSnapshot() { m_snapshot.reset(); }
    MMediaDocumentAssembly::Shared getSnapshot() const { return m_snapshot; }

protected:
    void copyMembers(const MAssemblyMediaChannel& other)
    {
        m_task = other.m_task;
        m_snapshot = other.m_snapshot;
    }

private:
    // The snapshot when there is one, else the assembly.
    MMediaDocumentAssembly::Shared source() const;

    mutable std::shared_ptr<NProcess::MOperationTask> m_task;
    MMediaDocumentAssembly::Shared m_snapshot;
};

#define MDocumentMediaChannel_FIELDS(F, C) F(C, WEAK, Document, MMediaDocument)

// A media document seen as a channel, as the thumbnails read it: frame i is frame i of the document,
// composed on request in the calling thread. As the assembly channel, it composes from a snapshot that
// Create takes: a deep copy of the document, in a copy of its assembly that brings the assembly's own
// fields and operations along but none of its other documents (NModel::MModelSnapshot). Its frame identity
// follows the project path and the document's UUID as they were when the snapshot was taken (as they are
// now without one), so that a worker asking for it reads nothing the user may change meanwhile.
class MDocumentMediaChannel : public MMediaChannel
{
    ZAVREK_CLASS(MDocumentMediaChannel, MMediaChannel, MDocumentMediaChannel_FIELDS)

public:
    static Shared Create(const MMediaDocument::Shared& document);

    uint64_t getFrameCount() const override;
    bool hasFrame(uint64_t frame) const override;
    NReflection::MObject::Shared getFrame(uint64_t frame, float scale) const override;
    bool setFrame(uint64_t, const NReflection::MObject::Shared&) override { return false; }
    // An MD5 digest of the project path, the document's UUID, the channel and the frame.
    std::string getFrameUUID(uint64_t frame) const override;
    // What the frames show, as it was when the snapshot was taken: the time and size of the project file,
    // and for a project changed since it was saved this run's mark and the change counts of the document
    // and its assembly. Empty without a snapshot and for a project never saved, whose frames cannot be told
    // from those of another new project.
    std::string getContentVersion() const { return m_contentVersion; }

    std::shared_ptr<NProcess::MOperationTask> getCompositionTask() const { return m_task; }

    // Call on the thread that edits the model.
    void takeSnapshot();
    void dropSnapshot();
    MMediaDocument::Shared getSnapshot() const { return m_snapshot; }

protected:
    void copyMembers(const MDocumentMediaChannel& other)
    {
        m_task = other.m_task;
        m_snapshot = other.m_snapshot;
        m_snapshotAssembly = other.m_snapshotAssembly;
        m_identityKey = other.m_identityKey;
        m_contentVersion = other.m_contentVersion;
    }

private:
    MMediaDocument::Shared source() const;
    // The project path and the document's UUID, the leading part of every frame identity.
    std::string identityKey() const;

    mutable std::shared_ptr<NProcess::MOperationTask> m_task;
    MMediaDocument::Shared m_snapshot;
    // identityKey as it was when the snapshot was taken; empty without a snapshot.
    std::string m_identityKey;
    std::string m_contentVersion;
    // Keeps the copy of the assembly that the snapshot lies in alive: the document holds it weakly.
    NReflection::MObject::Shared m_snapshotAssembly;
};

} // namespace NMedia
