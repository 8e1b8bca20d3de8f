#include "BenchImageProject.h"

#include "ImageEffect/PImageEffectProcess.h"
#include "ImageLayerStandIns.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImageModel/PImageModel.h"
#include "ImagePaint/PImagePaintProcess.h"
#include "ImageProcess/PImageProcess.h"
#include "Media/PMedia.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTypeCollection.h"
#include "Runtime/MProductManager.h"

namespace ZavrekBench {

namespace {

// The one list of the model's fields, used by both the class declaration and its definition below,
// so the two cannot drift apart. newImageProject fills these fields through setMediaLibrary and
// setComposition.
#define BenchImageProject_FIELDS(F, C)                                                                       \
    F(C, OBJECT, MediaLibrary, NMedia::MMediaLibrary)                                                        \
    F(C, OBJECT, Composition, NModel::MMediaComposition)

class BenchImageProject : public NModel::MModel
{
    ZAVREK_CLASS(BenchImageProject, NModel::MModel, BenchImageProject_FIELDS)
};

} // namespace

ZAVREK_DEFINE_CLASS(BenchImageProject, "MModel", BenchImageProject_FIELDS)

namespace {

// Set before the first definition in a process that runs with the product's layers.
bool productLayers = false;

} // namespace

void defineImageTypes()
{
    // The initializer of a local static runs once, even with several threads, so later calls cost
    // nothing. It reads productLayers at that moment; changing the flag afterwards has no effect
    // on the types.
    static const bool defined = [] {
        // The product lists the image component, so the thumbnails find their cache folder.
        NReflection::MProductManager::Singleton()->createProduct(
            "IMAGEBENCH", "Image benchmarks", NCore::Version(),
            productLayers ? "ZavrekCore,ZavrekImageCore,ZavrekImageEffects,ZavrekImagePaint"
                          : "ZavrekCore,ZavrekImageCore");
        NReflection::MObjectFactory::Singleton()->defineTypes();
        (void)NMedia::PMedia::definePackage(nullptr, true);
        (void)NImage::PImageModel::definePackage(nullptr, true);
        (void)NImage::PImageProcess::definePackage(nullptr, true);
        if (productLayers) {
            (void)NImage::PImageEffectProcess::definePackage(nullptr, true);
            (void)NImage::PImagePaintProcess::definePackage(nullptr, true);
        } else {
            (void)ImageLayerTest::defineLayerStandIns();
        }
        BenchImageProject::Class();
        return true;
    }();
    (void)defined;
}

bool defineProductImageTypes()
{
    // The class being there while the flag is still false means the other set came first, and the
    // two cannot be exchanged. A repeated call after a success passes this check, defines nothing
    // more and returns true again.
    if (NReflection::MObjectFactory::findClass("OImageFileObject") && !productLayers)
        return false;
    productLayers = true;
    defineImageTypes();
    return NReflection::MObjectFactory::findClass("OImageFileObject") != nullptr;
}

// The current table is saved before anything changes it. The body then fills a new table instead
// of editing the old one, so the saved one stays as it was. The new table holds only the image
// extensions, in lower case: "PNG" is stored as "png".
ImageFileTypes::ImageFileTypes()
    : m_factory(NMedia::MMediaFactory::Singleton()), m_saved(m_factory->getInputMediaFileTypesByExtension())
{
    defineImageTypes();
    auto table = NReflection::MTypeCollection::Create();
    for (const auto& extension :
         m_factory->getInputMediaFileExtensions(NImage::MImageFileMedia::Class())->getItems())
        table->setItem(NReflection::MString::lower(extension->getValue()), NImage::MImageFileMedia::Class());
    m_factory->setInputMediaFileTypesByExtension(table);
}

// Puts back the table found at construction, so objects that overlap must end in the reverse order
// of their start.
ImageFileTypes::~ImageFileTypes()
{
    m_factory->setInputMediaFileTypesByExtension(m_saved);
}

ImageProject newImageProject()
{
    defineImageTypes();
    ImageProject project;
    // Kept under its own class as well, because the setters for library and composition belong to
    // this class while the project holds it as a plain MModel.
    auto model = BenchImageProject::Create();
    project.model = model;
    project.library = NMedia::MMediaLibrary::Create();
    model->setMediaLibrary(project.library);
    project.library->setModel(project.model);
    project.composition = NModel::MMediaComposition::Create();
    // Library and composition are linked both ways, each knowing the model and the model holding
    // each. The composition has its model before the assembly is added. The assembly is asked for
    // by class name, which is why the types are defined first.
    project.composition->setModel(project.model);
    model->setComposition(project.composition);
    project.assembly = project.composition->addAssembly("MImageDocumentAssembly");
    return project;
}

} // namespace ZavrekBench
