#pragma once

#include "ImagePaint/OImageObject.h"
#include "Process/MDirectoryParameter.h"

namespace NImage {

#define OImageDirObject_MEMBERS(F, C) F(C, OBJECT, ImageDir, NProcess::MDirectoryParameter)

// "Directory": one picture of a folder of images ("MImageDirMedia") per frame, the file whose place in the
// folder's list is the frame's index; nothing for frames past the last file. A frame whose file cannot be
// read draws nothing of it, and its task hears the frame, the file and why.
class OImageDirObject : public OImageObject
{
    ZAVREK_CLASS(OImageDirObject, OImageObject, ZAVREK_NO_FIELDS,
                 OImageDirObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageDirObject))

public:
    OImageDirObject_MEMBERS(ZAVREK_FIELD_DECL, OImageDirObject)

        static constexpr const char* MediaTypeName = "MImageDirMedia";

    bool initialize() override;
    std::string getSourcePath(const TaskShared& task) override;

protected:
    std::string getChosenPath(const TaskShared& task) override;
    bool doInitialize(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
