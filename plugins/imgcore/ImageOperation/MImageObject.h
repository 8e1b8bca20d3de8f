#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "ImageOperation/MImageOperation.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectVector.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;
using NProcess::MGroupParameter;
using NProcess::MPositionParameter;
using NProcess::MSizeParameter;
using NProcess::MStringChoiceParameter;
using NReflection::MObjectVector;

// The members in the order the object keeps them. They are registered by hand (the type registers them in
// another order, ten of them as the children of the group "SourceParameters"), so the list is not the
// class's field list.
#define MImageObject_MEMBERS(F, C)                                                                           \
    F(C, OBJECT, Position, MPositionParameter)                                                               \
    F(C, OBJECT, Size, MSizeParameter)                                                                       \
    F(C, OBJECT, Opacity, MDoubleParameter)                                                                  \
    F(C, OBJECT, Blend, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Rotate, MDoubleParameter)                                                                   \
    F(C, OBJECT, Overlay, MBooleanParameter)                                                                 \
    F(C, WEAK, ObjectProperties, MObjectVector)                                                              \
    F(C, OBJECT, SourceParameters, MGroupParameter)                                                          \
    F(C, OBJECT, SourceRotate, MDoubleParameter)                                                             \
    F(C, OBJECT, SourceScale, MDoubleParameter)                                                              \
    F(C, OBJECT, Resize, MStringChoiceParameter)                                                             \
    F(C, OBJECT, ScaleToFit, MBooleanParameter)                                                              \
    F(C, OBJECT, PreserveAspect, MBooleanParameter)                                                          \
    F(C, OBJECT, SourceOffset, MPositionParameter)                                                           \
    F(C, OBJECT, SourceSize, MSizeParameter)                                                                 \
    F(C, OBJECT, FlipX, MBooleanParameter)                                                                   \
    F(C, OBJECT, FlipY, MBooleanParameter)

// The base of every object layer: an image operation that places content of its own (an image, a shape, a
// text) over the document's picture in a box of its own. Position is the box's centre and Size its extent,
// both in percent of the canvas by default; Rotate is in degrees, Opacity from 0 to 1, Blend one of twelve
// mode names; the "Source" group tells how the content is fitted into the box. The base draws nothing:
// the object layers of the other plug-ins derive from it, create the source parameters they use and draw.
//
// The type is abstract: the user is offered only its subclasses.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageObject : public MImageOperation
{
    ZAVREK_CLASS(MImageObject, MImageOperation, ZAVREK_NO_FIELDS,
                 MImageObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageObject))

public:
    MImageObject_MEMBERS(ZAVREK_FIELD_DECL, MImageObject)

        // The blend mode names in choice order.
        static const char* const BlendModes;

    bool initialize() override;
    // A new vector on every call, holding this object alone.
    std::shared_ptr<NReflection::MObjectVector> getProperties() override;
    bool isObject() override { return true; }

protected:
    // The defaults of this level's fields, each only where a copy made from the source takes none (all of
    // them without a source), after the base's initialize.
    bool initializeFrom(const MImageObject* source);
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
