#pragma once

// What the image model tests stand on: the plug-in's package defined as at start-up and small stand-ins
// for the operation types that the processing plug-ins register by name; the project is the one every
// image plug-in test uses.

#include "ImageModel/MImageFileMedia.h"
#include "ImageTestProject.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"

namespace ImageModelTest {

using NProcess::MDirectoryParameter;
using NProcess::MFileParameter;
using NProcess::MObjectChoiceParameter;
using NProcess::MPositionParameter;
using NProcess::MSizeParameter;

// The operation kinds of the image processing plug-in.
class MImageOperation : public NProcess::MOperation
{
    ZAVREK_CLASS(MImageOperation, NProcess::MOperation, ZAVREK_NO_FIELDS)
};

class MImageTransform : public MImageOperation
{
    ZAVREK_CLASS(MImageTransform, MImageOperation, ZAVREK_NO_FIELDS)
};

#define OImageCanvasResize_FIELDS(F, C) F(C, OBJECT, Size, MSizeParameter)

class OImageCanvasResize : public MImageTransform
{
    ZAVREK_CLASS(OImageCanvasResize, MImageTransform, OImageCanvasResize_FIELDS)

public:
    bool initialize() override;
};

#define OImageCanvasFill_FIELDS(F, C) F(C, OBJECT, Background, MObjectChoiceParameter)

// Its background is a choice of brushes, the first by default.
class OImageCanvasFill : public MImageTransform
{
    ZAVREK_CLASS(OImageCanvasFill, MImageTransform, OImageCanvasFill_FIELDS)

public:
    bool initialize() override;
};

class MImageFilter : public MImageOperation
{
    ZAVREK_CLASS(MImageFilter, MImageOperation, ZAVREK_NO_FIELDS)
};

class OTestBlur : public MImageFilter
{
    ZAVREK_CLASS(OTestBlur, MImageFilter, ZAVREK_NO_FIELDS)
};

class OTestSharpen : public MImageFilter
{
    ZAVREK_CLASS(OTestSharpen, MImageFilter, ZAVREK_NO_FIELDS)
};

class MImageObject : public MImageOperation
{
    ZAVREK_CLASS(MImageObject, MImageOperation, ZAVREK_NO_FIELDS)
};

#define OImageObject_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Media, NMedia::MMedia)                                                                      \
    F(C, OBJECT, Position, MPositionParameter)                                                               \
    F(C, OBJECT, Size, MSizeParameter)                                                                       \
    F(C, OBJECT, SourceOffset, MPositionParameter)                                                           \
    F(C, OBJECT, SourceSize, MSizeParameter)

// An object layer that shows a medium.
class OImageObject : public MImageObject
{
    ZAVREK_CLASS(OImageObject, MImageObject, OImageObject_FIELDS)

public:
    bool initialize() override;
};

#define OImageFileObject_FIELDS(F, C) F(C, OBJECT, ImageFile, MFileParameter)

class OImageFileObject : public OImageObject
{
    ZAVREK_CLASS(OImageFileObject, OImageObject, OImageFileObject_FIELDS)

public:
    bool initialize() override;
};

#define OImageDirObject_FIELDS(F, C) F(C, OBJECT, ImageDir, MDirectoryParameter)

class OImageDirObject : public OImageObject
{
    ZAVREK_CLASS(OImageDirObject, OImageObject, OImageDirObject_FIELDS)

public:
    bool initialize() override;
};

class MComposeImageDocument : public NProcess::OComposeDocumentFrame
{
    ZAVREK_CLASS(MComposeImageDocument, NProcess::OComposeDocumentFrame, ZAVREK_NO_FIELDS)
};

// An operation that is no image operation.
class OPlainOperation : public NProcess::MOperation
{
    ZAVREK_CLASS(OPlainOperation, NProcess::MOperation, ZAVREK_NO_FIELDS)
};

// The image file media the media factory makes for a picture's path; null where it makes none.
NImage::MImageFileMedia::Shared fileMediaOf(const std::string& path);

} // namespace ImageModelTest
