#pragma once

#include "ImagePaint/OImageObject.h"
#include "Process/MFileParameter.h"

namespace NImage {

#define OImageFileObject_MEMBERS(F, C) F(C, OBJECT, ImageFile, NProcess::MFileParameter)

// "Image": the picture of one image file ("MImageFileMedia"); the base layer of a document opened from a
// file.
class OImageFileObject : public OImageObject
{
    ZAVREK_CLASS(OImageFileObject, OImageObject, ZAVREK_NO_FIELDS,
                 OImageFileObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageFileObject))

public:
    OImageFileObject_MEMBERS(ZAVREK_FIELD_DECL, OImageFileObject)

        static constexpr const char* MediaTypeName = "MImageFileMedia";

    bool initialize() override;
    // Its file parameter lists the readers' file types: a copy that takes its source's is spared that.
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    std::string getSourcePath(const TaskShared& task) override;

protected:
    bool initializeFrom(const OImageFileObject* source);
    std::string getChosenPath(const TaskShared& task) override;
    bool doInitialize(const TaskShared& task) override;
    // A new path links the object to its media and names it; the box takes the picture's size only while
    // it is at its default size.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
};

} // namespace NImage
