#include "ImageModelTestTypes.h"

#include "ImageModel/PImageModel.h"
#include "Media/PMedia.h"
#include "Model/MApplication.h"
#include "Model/MDocument.h"
#include "Process/MProcess.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Runtime/MPackage.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

using namespace NReflection;

namespace ImageModelTest {

namespace {

void abstractType(const std::shared_ptr<MType>& type)
{
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
}

// The package of the stand-ins: operation libraries offer only the types of a package.
std::shared_ptr<MPackage> standInPackage()
{
    static const auto package = MPackage::Create();
    return package;
}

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
ZAVREK_DEFINE_CLASS(TestImageLibraries, "MModelLibraries", TestImageLibraries_FIELDS)
ZAVREK_DEFINE_CLASS(TestImageProject, "MModel", TestImageProject_FIELDS)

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
    setBackground(MObjectChoiceParameter::Create("Background", 0, brushes, nullptr));
    return true;
}

bool OImageObject::initialize()
{
    MImageObject::initialize();
    setPosition(MPositionParameter::Create("Position", NCore::Point2D{0, 0}));
    setSize(MSizeParameter::Create("Size", NCore::Point2D{100, 100}));
    setSourceOffset(MPositionParameter::Create("SourceOffset", NCore::Point2D{0, 0}));
    setSourceSize(MSizeParameter::Create("SourceSize", NCore::Point2D{100, 100}));
    return true;
}

bool OImageFileObject::initialize()
{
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

ImageProject ImageProject::Create(bool withMediaLibrary)
{
    ImageProject project;
    project.model = TestImageProject::Create();
    if (withMediaLibrary) {
        project.library = MMediaLibrary::Create();
        project.model->setMediaLibrary(project.library);
        project.library->setModel(project.model);
    }
    project.composition = MMediaComposition::Create();
    project.composition->setModel(project.model);
    project.model->setComposition(project.composition);
    project.assembly =
        NImage::MImageDocumentAssembly::Cast(project.composition->addAssembly("MImageDocumentAssembly"));

    auto libraries = TestImageLibraries::Create();
    auto filters = MOperationLibrary::Create("MImageFilter");
    filters->setModel(project.model);
    (void)filters->updateOperationDescriptorList();
    libraries->setFilterLibrary(filters);
    auto objects = MOperationLibrary::Create("MImageObject");
    objects->setModel(project.model);
    (void)objects->updateOperationDescriptorList();
    libraries->setObjectLibrary(objects);
    auto presets = MOperationPresetLibrary::Create();
    presets->setModel(project.model);
    libraries->setPresetsLibrary(presets);
    project.model->setLibraries(libraries);
    project.model->setModifiedValue(false);
    project.model->setIsEmptyValue(true);
    return project;
}

ImageProject ImageProject::From(const TestImageProject::Shared& model)
{
    ImageProject project;
    project.model = model;
    if (!model)
        return project;
    project.library = model->getMediaLibrary();
    project.composition = model->getComposition();
    if (project.composition)
        project.assembly = NImage::MImageDocumentAssembly::Cast(project.composition->getAssembly(0));
    return project;
}

NProcess::MTask::Shared taskFor(const NCommand::MCommand::Shared& command,
                                const std::vector<MObject::Shared>& selection)
{
    auto task = NProcess::MTask::Create(command);
    if (!selection.empty()) {
        auto context = MContext::Create();
        for (const auto& object : selection)
            context->addContextItem(object);
        task->setContext(context);
    }
    return task;
}

WithoutType::WithoutType(const std::string& name) : m_type(MObjectFactory::findClass(name))
{
    if (m_type)
        (void)MObjectFactory::Singleton()->removeClass(m_type);
}

WithoutType::~WithoutType()
{
    if (m_type)
        (void)MObjectFactory::addClass(m_type);
}

namespace {

ZavrekTest::ScratchFolder* runFolder = nullptr;

// The user's folders point into a scratch folder; the media library's and this plug-in's packages are
// defined as at start-up, after the stand-ins of the processing plug-ins; and the run has an application,
// whose processes end before the singletons go.
class ImageModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<ZavrekTest::ScratchFolder>();
        runFolder = m_home.get();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>(name, m_home->path()));
        m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_CONFIG_DIRS", m_home->path() + "/etc"));
        MObjectFactory::Singleton()->defineTypes();
        ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
        for (const auto& type :
             {MImageOperation::Class(), MImageTransform::Class(), OImageCanvasResize::Class(),
              OImageCanvasFill::Class(), MImageFilter::Class(), OTestBlur::Class(), OTestSharpen::Class(),
              MImageObject::Class(), OImageObject::Class(), OImageFileObject::Class(),
              OImageDirObject::Class(), MComposeImageDocument::Class(), OPlainOperation::Class(),
              TestImageLibraries::Class(), TestImageProject::Class()})
            ASSERT_TRUE(type);
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
        NModel::MApplication::Class();
        (void)NModel::MApplication::Singleton("MApplication");
    }
    void TearDown() override
    {
        if (auto& application = NModel::MApplication::Singleton(std::string()))
            (void)application->shutdown();
        NProcess::MProcess::terminateAllProcesses();
        runFolder = nullptr;
    }

private:
    std::unique_ptr<ZavrekTest::ScratchFolder> m_home;
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> m_env;
};

[[maybe_unused]] ::testing::Environment* const imageModelEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImageModelEnvironment);

} // namespace

std::string scratchRoot()
{
    return runFolder ? runFolder->path() : std::string();
}

bool writePicture(const std::string& path, unsigned width, unsigned height, unsigned value, bool sixteenBits)
{
    const auto sample = [value](unsigned, unsigned, unsigned) { return value; };
    const std::string extension = MString::lower(path.substr(path.find_last_of('.') + 1));
    if (extension == "png") {
        ZavrekTest::PngOptions options;
        options.bits = sixteenBits ? 16 : 8;
        return ZavrekTest::writePng(path, width, height, 3, sample, options);
    }
    if (extension == "jpg")
        return ZavrekTest::writeJpeg(path, width, height, ZavrekTest::JpegColours::Rgb, sample);
    if (extension == "tif" || extension == "tiff") {
        ZavrekTest::TiffOptions options;
        options.bits = sixteenBits ? 16 : 8;
        return ZavrekTest::writeTiff(path, width, height, 3, sample, options);
    }
    return false;
}

bool writeGifFrames(const std::string& path, int width, int height, int frames)
{
    const std::vector<unsigned char> colours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::vector<ZavrekTest::GifFrame> list;
    for (int i = 0; i < frames; ++i) {
        ZavrekTest::GifFrame frame;
        frame.width = width;
        frame.height = height;
        frame.indexes.assign(static_cast<std::size_t>(width * height), static_cast<unsigned char>(i % 4));
        list.push_back(frame);
    }
    return ZavrekTest::writeGif(path, width, height, 0, colours, list);
}

} // namespace ImageModelTest
