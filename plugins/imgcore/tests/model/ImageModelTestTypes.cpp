#include "ImageModelTestTypes.h"

#include "ImageModel/PImageModel.h"
#include "Media/MMediaFactory.h"
#include "Model/MDocument.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackage.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace ImageModelTest {

namespace {

// Used for the kinds that only group others, such as MImageFilter; the concrete types below them
// go through labelType instead.
void abstractType(const std::shared_ptr<MType>& type)
{
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
}

// The package of the stand-ins: operation libraries offer only the types of a package.
std::shared_ptr<MPackage> standInPackage()
{
    // A local static is created on the first call, so the package exists however early a type's
    // set-up runs, and all labelled types share it.
    static const auto package = MPackage::Create();
    return package;
}

// The label also forms the description: "Blur" gives "Blur the picture". With a null group the
// type gets no group decoration at all.
void labelType(const std::shared_ptr<MType>& type, const char* label, const char* group = nullptr)
{
    type->setPackage(standInPackage());
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string(label)));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string(label) + " the picture"));
    if (group)
        type->setDecoration(Attribute::InfoGroup, MString::Create(std::string(group)));
}

} // namespace

// Image operations are offered for documents.
ZAVREK_DEFINE_CLASS(MImageOperation, "MOperation", ZAVREK_NO_FIELDS, abstractType(type);
                    type->addAssociate(NModel::MDocument::Class());)
ZAVREK_DEFINE_CLASS(MImageTransform, "MImageOperation", ZAVREK_NO_FIELDS, abstractType(type);)
ZAVREK_DEFINE_CLASS(OImageCanvasResize, "MImageTransform", OImageCanvasResize_FIELDS,
                    labelType(type, "Canvas Size");)
ZAVREK_DEFINE_CLASS(OImageCanvasFill, "MImageTransform", OImageCanvasFill_FIELDS,
                    labelType(type, "Background");)
ZAVREK_DEFINE_CLASS(MImageFilter, "MImageOperation", ZAVREK_NO_FIELDS, abstractType(type);)
ZAVREK_DEFINE_CLASS(OTestBlur, "MImageFilter", ZAVREK_NO_FIELDS, labelType(type, "Blur");)
ZAVREK_DEFINE_CLASS(OTestSharpen, "MImageFilter", ZAVREK_NO_FIELDS, labelType(type, "Sharpen");)
ZAVREK_DEFINE_CLASS(MImageObject, "MImageOperation", ZAVREK_NO_FIELDS, abstractType(type);)
ZAVREK_DEFINE_CLASS(OImageObject, "MImageObject", OImageObject_FIELDS, labelType(type, "Object");)
ZAVREK_DEFINE_CLASS(OImageFileObject, "OImageObject", OImageFileObject_FIELDS, labelType(type, "Image File");)
ZAVREK_DEFINE_CLASS(OImageDirObject, "OImageObject", OImageDirObject_FIELDS, labelType(type, "Image Folder");)
ZAVREK_DEFINE_CLASS(MComposeImageDocument, "OComposeDocumentFrame", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OPlainOperation, "MOperation", ZAVREK_NO_FIELDS)

bool OImageCanvasResize::initialize()
{
    MImageTransform::initialize();
    setSize(MSizeParameter::Create("Size", NCore::Point2D{100, 100}));
    return true;
}

bool OImageCanvasFill::initialize()
{
    MImageTransform::initialize();
    auto brushes = MObjectVector::Create();
    for (const char* name : {"No Brush", "Solid", "Gradient"})
        brushes->addItem(MString::Create(std::string(name)));
    // The index 0 selects "No Brush", so the order of the names above decides the default.
    setBackground(MObjectChoiceParameter::Create("Background", 0, brushes, nullptr));
    return true;
}

bool OImageObject::initialize()
{
    // Media is not set here: a new layer has its four geometry parameters, but its medium must
    // come from whoever creates it.
    MImageObject::initialize();
    setPosition(MPositionParameter::Create("Position", NCore::Point2D{0, 0}));
    setSize(MSizeParameter::Create("Size", NCore::Point2D{100, 100}));
    setSourceOffset(MPositionParameter::Create("SourceOffset", NCore::Point2D{0, 0}));
    setSourceSize(MSizeParameter::Create("SourceSize", NCore::Point2D{100, 100}));
    return true;
}

bool OImageFileObject::initialize()
{
    // The base call supplies position, size and source parameters; only the file parameter, with
    // an empty path, is added here.
    OImageObject::initialize();
    setImageFile(MFileParameter::Create("ImageFile", std::string(), nullptr));
    return true;
}

bool OImageDirObject::initialize()
{
    OImageObject::initialize();
    setImageDir(MDirectoryParameter::Create("ImageDir", std::string()));
    return true;
}

namespace {

// The stand-ins of the processing plug-ins are defined before this plug-in's package.
class ImageModelEnvironment : public ImageTestEnvironment
{
protected:
    // ASSERT_TRUE returns from this function at the first null type, so the package is not defined
    // on top of an incomplete set of types.
    void defineTypes() override
    {
        for (const auto& type :
             {MImageOperation::Class(), MImageTransform::Class(), OImageCanvasResize::Class(),
              OImageCanvasFill::Class(), MImageFilter::Class(), OTestBlur::Class(), OTestSharpen::Class(),
              MImageObject::Class(), OImageObject::Class(), OImageFileObject::Class(),
              OImageDirObject::Class(), MComposeImageDocument::Class(), OPlainOperation::Class()})
            ASSERT_TRUE(type);
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
    }
};

// The initializer runs before main, which registers the environment in time for RUN_ALL_TESTS.
// Googletest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const imageModelEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImageModelEnvironment);

} // namespace

NImage::MImageFileMedia::Shared fileMediaOf(const std::string& path)
{
    return NImage::MImageFileMedia::Cast(NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
        path, NMedia::MMediaFactory::TypeShared()));
}

} // namespace ImageModelTest
