#pragma once

#include "Media/MMediaDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"

namespace NMedia {

// An assembly of media documents whose frames follow each other: frame n of the assembly is a frame of the
// document that holds it, the documents counted in the order of the list, each with its own frame count.
class MMediaDocumentAssembly : public NModel::MDocumentAssembly
{
    ZAVREK_CLASS(MMediaDocumentAssembly, NModel::MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NModel::MDocumentFrame> getDocumentFrame(uint64_t frame) override;
    int32_t getDocumentFrameIndex(uint64_t frame) const override;
    std::shared_ptr<NReflection::MType> getDocumentType() override;
    std::shared_ptr<NReflection::MType> getDocumentFrameType() override;

private:
    // The document holding the assembly frame and the frame's number in it; false past the last frame.
    bool locate(uint64_t frame, MMediaDocument::Shared& document, uint64_t& local) const;
};

} // namespace NMedia

namespace NModel {

// A composition of media assemblies under its own type, label and widget.
class MMediaComposition : public MDocumentComposition
{
    ZAVREK_CLASS(MMediaComposition, MDocumentComposition, ZAVREK_NO_FIELDS)

public:
    bool initialize() override { return MDocumentComposition::initialize(); }
};

} // namespace NModel
