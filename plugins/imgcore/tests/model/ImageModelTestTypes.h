#pragma once

// What the image model tests stand on: the plug-in's package defined as at start-up, small stand-ins for
// the operation types that the processing plug-ins register by name, and a project that holds a media
// library, a composition with one image assembly and the operation libraries.

#include "Command/MCommand.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Model/MModel.h"
#include "Model/MModelLibraries.h"
#include "Model/MOperationPresetLibrary.h"
#include "Model/OComposeDocumentFrame.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperationLibrary.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MTask.h"

#include <memory>
#include <string>
#include <vector>

namespace ImageModelTest {

using NMedia::MMediaLibrary;
using NModel::MMediaComposition;
using NProcess::MDirectoryParameter;
using NProcess::MFileParameter;
using NProcess::MObjectChoiceParameter;
using NProcess::MOperationLibrary;
using NProcess::MOperationPresetLibrary;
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

#define TestImageLibraries_FIELDS(F, C)                                                                      \
    F(C, OBJECT, FilterLibrary, MOperationLibrary)                                                           \
    F(C, OBJECT, ObjectLibrary, MOperationLibrary)                                                           \
    F(C, OBJECT, PresetsLibrary, MOperationPresetLibrary)

class TestImageLibraries : public NModel::MModelLibraries
{
    ZAVREK_CLASS(TestImageLibraries, NModel::MModelLibraries, TestImageLibraries_FIELDS)
};

#define TestImageProject_FIELDS(F, C)                                                                        \
    F(C, OBJECT, MediaLibrary, MMediaLibrary)                                                                \
    F(C, OBJECT, Composition, MMediaComposition)

// A project as the product's model is one: its media library and composition in fields, its operation
// libraries in the container it hands out (never saved).
class TestImageProject : public NModel::MModel
{
    ZAVREK_CLASS(TestImageProject, NModel::MModel, TestImageProject_FIELDS,
                 std::shared_ptr<TestImageLibraries> Libraries;)

public:
    std::shared_ptr<NModel::MModelLibraries> getLibraries() override
    {
        return getPrivateTestImageProject()->Libraries;
    }
    std::shared_ptr<TestImageLibraries> libraries() const { return getPrivateTestImageProject()->Libraries; }
    void setLibraries(const std::shared_ptr<TestImageLibraries>& libraries)
    {
        getPrivateTestImageProject()->Libraries = libraries;
    }
};

struct ImageProject
{
    TestImageProject::Shared model;
    MMediaLibrary::Shared library;
    MMediaComposition::Shared composition;
    NImage::MImageDocumentAssembly::Shared assembly;

    // With a media library, a composition of one image assembly, and an effects library, an object
    // library and a preset library; untouched (not modified, empty).
    static ImageProject Create(bool withMediaLibrary = true);
    static ImageProject From(const TestImageProject::Shared& model);
};

// A task for the command, with a context of the objects (none without objects).
NProcess::MTask::Shared taskFor(const NCommand::MCommand::Shared& command,
                                const std::vector<NReflection::MObject::Shared>& selection = {});

// Takes a registered type out of the registry for its lifetime, as when the plug-in that brings it is not
// loaded, and files it again afterwards.
class WithoutType
{
public:
    explicit WithoutType(const std::string& name);
    ~WithoutType();
    WithoutType(const WithoutType&) = delete;
    WithoutType& operator=(const WithoutType&) = delete;

private:
    std::shared_ptr<NReflection::MType> m_type;
};

// The scratch folder of the whole run, below which the user's folders lie.
std::string scratchRoot();

// Writes a picture of one grey value in every channel, in the format its extension names (".png",
// ".jpg", ".tif", ".tiff"; 16 bits a sample for a PNG or TIFF with sixteenBits); true when written.
bool writePicture(const std::string& path, unsigned width, unsigned height, unsigned value,
                  bool sixteenBits = false);
// An animated GIF whose frame i is filled with palette colour i (black, red, green, blue).
bool writeGifFrames(const std::string& path, int width, int height, int frames);

} // namespace ImageModelTest
