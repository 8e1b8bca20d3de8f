/*
 * Prepares what an image test stands on: the run's folders and types, a project put together by
 * hand, and small pictures on disk. The environment's SetUp comes first, because it registers the
 * types that projects are made of and creates the folder that scratchRoot names. Create builds a
 * new project, while From gathers the same parts from a model that exists already. The run's
 * folder is shared through a file-wide pointer that is set between SetUp and TearDown.
 */
#include "ImageTestProject.h"

#include "Media/PMedia.h"
#include "Model/MApplication.h"
#include "Process/MProcess.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

using namespace NReflection;

namespace ImageModelTest {

ZAVREK_DEFINE_CLASS(TestImageLibraries, "MModelLibraries", TestImageLibraries_FIELDS)
ZAVREK_DEFINE_CLASS(TestImageProject, "MModel", TestImageProject_FIELDS)

ImageProject ImageProject::Create(bool withMediaLibrary)
{
    ImageProject project;
    project.model = TestImageProject::Create();
    if (withMediaLibrary) {
        // The link goes both ways: the model holds the library, and the library is told its model.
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
    // The two flags are set last, so the project comes out unmodified and empty whatever the
    // setters above did to them.
    project.model->setModifiedValue(false);
    project.model->setIsEmptyValue(true);
    return project;
}

ImageProject ImageProject::From(const TestImageProject::Shared& model)
{
    ImageProject project;
    project.model = model;
    // A null model gives a project whose members are all null. Otherwise the members are the
    // model's own objects, not copies, and the assembly is the composition's first.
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

// An unknown name leaves the type null, and then neither constructor nor destructor touches the
// registry. The pointer kept here holds the type alive while it is out of the registry.
WithoutType::WithoutType(const std::string& name) : m_type(MObjectFactory::findClass(name))
{
    if (m_type)
        (void)MObjectFactory::Singleton()->removeClass(m_type);
}

WithoutType::~WithoutType()
{
    // The same type object goes back in, so pointers to it taken earlier still match the
    // registered one.
    if (m_type)
        (void)MObjectFactory::addClass(m_type);
}

namespace {

// Does not own the folder, which belongs to the environment; it lets the free function scratchRoot
// reach it.
ZavrekTest::ScratchFolder* runFolder = nullptr;

} // namespace

ImageTestEnvironment::ImageTestEnvironment() = default;
// Defined here because the header only declares ScratchFolder and ScopedEnv, and destroying the
// unique pointers to them needs the full types.
ImageTestEnvironment::~ImageTestEnvironment() = default;

void ImageTestEnvironment::SetUp()
{
    m_home = std::make_unique<ZavrekTest::ScratchFolder>();
    runFolder = m_home.get();
    // The variables are set before any type or the application is made, so whatever looks up the
    // user's folders from then on finds the scratch folder. The member holding them is declared
    // after the folder and is therefore destroyed before it.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>(name, m_home->path()));
    m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_CONFIG_DIRS", m_home->path() + "/etc"));
    MObjectFactory::Singleton()->defineTypes();
    // A failed ASSERT_TRUE returns from SetUp at once, so the steps below rely on the ones above
    // having succeeded.
    ASSERT_TRUE(NMedia::PMedia::definePackage(nullptr, true));
    ASSERT_TRUE(TestImageLibraries::Class());
    ASSERT_TRUE(TestImageProject::Class());
    // The binary's own types may build on the media package, which is defined by now, and they are
    // in place before the application is made.
    defineTypes();
    NModel::MApplication::Class();
    (void)NModel::MApplication::Singleton("MApplication");
}

void ImageTestEnvironment::TearDown()
{
    if (auto& application = NModel::MApplication::Singleton(std::string()))
        (void)application->shutdown();
    // Processes end while the folder still exists: it is removed with the environment object at
    // the earliest.
    NProcess::MProcess::terminateAllProcesses();
    // From here on scratchRoot returns an empty string.
    runFolder = nullptr;
}

std::string scratchRoot()
{
    return runFolder ? runFolder->path() : std::string();
}

bool writePicture(const std::string& path, unsigned width, unsigned height, unsigned value, bool sixteenBits)
{
    const auto sample = [value](unsigned, unsigned, unsigned) { return value; };
    // Lower case makes "A.PNG" a PNG as well. In a path without a dot npos + 1 wraps to 0, so the
    // whole path is compared.
    const std::string extension = MString::lower(path.substr(path.find_last_of('.') + 1));
    if (extension == "png") {
        ZavrekTest::PngOptions options;
        options.bits = sixteenBits ? 16 : 8;
        return ZavrekTest::writePng(path, width, height, 3, sample, options);
    }
    // A JPEG is written the same way whether or not sixteenBits is set.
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
    // Four colours of three bytes each: red, green, blue.
    const std::vector<unsigned char> colours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::vector<ZavrekTest::GifFrame> list;
    for (int i = 0; i < frames; ++i) {
        ZavrekTest::GifFrame frame;
        frame.width = width;
        frame.height = height;
        // One palette index for each pixel. The colours repeat after four frames, so frame 5 is
        // red like frame 1.
        frame.indexes.assign(static_cast<std::size_t>(width * height), static_cast<unsigned char>(i % 4));
        list.push_back(frame);
    }
    return ZavrekTest::writeGif(path, width, height, 0, colours, list);
}

} // namespace ImageModelTest
