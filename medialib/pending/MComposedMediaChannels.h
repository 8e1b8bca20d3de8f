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
    void setCompositionTask(const std::shared_ptr<NProcess::MOperationTask>& task) { m_task = task; }

protected:
    void copyMembers(const MAssemblyMediaChannel& other) { m_task = other.m_task; }

private:
    mutable std::shared_ptr<NProcess::MOperationTask> m_task;
};

#define MDocumentMediaChannel_FIELDS(F, C) F(C, WEAK, Document, MMediaDocument)

// A media document seen as a channel, as the thumbnails read it: frame i is frame i of the document,
// composed on request in the calling thread.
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

    std::shared_ptr<NProcess::MOperationTask> getCompositionTask() const { return m_task; }
    void setCompositionTask(const std::shared_ptr<NProcess::MOperationTask>& task) { m_task = task; }

protected:
    void copyMembers(const MDocumentMediaChannel& other) { m_task = other.m_task; }

private:
    mutable std::shared_ptr<NProcess::MOperationTask> m_task;
};

} // namespace NMedia
