#pragma once

#include "Command/MModelCommand.h"
#include "ImageModel/MImageDocument.h"
#include "Model/MDocumentComposition.h"
#include "Process/MFloatParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"

namespace NImage {

using NProcess::MFloatParameter;
using NProcess::MSizeParameter;
using NProcess::MStringChoiceParameter;
using NProcess::MStringParameter;

#define CNewImageDocument_FIELDS(F, C)                                                                       \
    F(C, OBJECT, DocumentName, MStringParameter)                                                             \
    F(C, OBJECT, PredefinedSize, MStringChoiceParameter)                                                     \
    F(C, OBJECT, PPI, MFloatParameter)                                                                       \
    F(C, OBJECT, PageOrientation, MStringChoiceParameter)                                                    \
    F(C, OBJECT, Size, MSizeParameter)
// "Background" is registered by hand, as the child of the field group "BackgroundGroup"; the last
// document made is kept and recorded like a field, but not registered.
#define CNewImageDocument_MEMBERS(F, C)                                                                      \
    F(C, OBJECT, Background, NProcess::MObjectChoiceParameter)                                               \
    F(C, OBJECT, CreatedDocument, MImageDocument)                                                            \
    F(C, OBJECT, BackgroundGroup, NProcess::MGroupParameter)

// "New Image": a blank image document of a custom size or of a page format at a resolution and
// orientation, with a background, placed in the target composition in one undo step. While the dialog
// edits the parameters, the page choice enables the ones that apply and recomputes the size.
class CNewImageDocument : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CNewImageDocument, NCommand::MModelCommand, CNewImageDocument_FIELDS,
                 CNewImageDocument_MEMBERS(ZAVREK_PRIVATE_MEMBER, CNewImageDocument))

public:
    CNewImageDocument_MEMBERS(ZAVREK_FIELD_DECL, CNewImageDocument)

        using MModelCommand::initialize;
    bool initialize() override;

    // The size of the chosen page format at the resolution and orientation, as the value, the default
    // and the ratio of "Size"; nothing for the custom size.
    void updateSizeFromPage();
    NModel::MDocumentComposition::Shared getTargetComposition() const;
    // Places the document in the first accepting assembly and a copy of it in every further one.
    bool addToComposition(const MImageDocument::Shared& document,
                          const NModel::MDocumentComposition::Shared& composition);

    // The first operation of the type or a subtype among the document's transforms; none when the type is
    // not registered.
    static std::shared_ptr<NProcess::MOperation> findTransform(const MImageDocument::Shared& document,
                                                               const std::string& typeName);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // Refuses, with a warning and before any change, a size without pixels and a composition that has no
    // assembly for images.
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    // Width over height; the ratio stays as it was for a height of 0.
    void setRatioOf(const NCore::Point2D& size);
};

} // namespace NImage
