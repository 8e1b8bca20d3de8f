#include "BenchImageProject.h"

#include "ImageLayerStandIns.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImageModel/PImageModel.h"
#include "ImageProcess/PImageProcess.h"
#include "Media/PMedia.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTypeCollection.h"
#include "Runtime/MProductManager.h"

namespace ZavrekBench {

namespace {

#define BenchImageProject_FIELDS(F, C)                                                                       \
    F(C, OBJECT, MediaLibrary, NMedia::MMediaLibrary)                                                        \
    F(C, OBJECT, Composition, NModel::MMediaComposition)

class BenchImageProject : public NModel::MModel
{
    ZAVREK_CLASS(BenchImageProject, NModel::MModel, BenchImageProject_FIELDS)
};

} // namespace

ZAVREK_DEFINE_CLASS(BenchImageProject, "MModel", BenchImageProject_FIELDS)

void defineImageTypes()
{
    static const bool defined = [] {
        // The product lists the image component, so the thumbnails find their cache folder.
        NReflection::MProductManager::Singleton()->createProduct(
            "IMAGEBENCH", "Image benchmarks", NCore::Version(), "ZavrekCore,ZavrekImageCore");
        NReflection::MObjectFactory::Singleton()->defineTypes();
        (void)NMedia::PMedia::definePackage(nullptr, true);
        (void)NImage::PImageModel::definePackage(nullptr, true);
        (void)NImage::PImageProcess::definePackage(nullptr, true);
        (void)ImageLayerTest::defineLayerStandIns();
        BenchImageProject::Class();
        return true;
    }();
    (void)defined;
}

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

ImageFileTypes::~ImageFileTypes()
{
    m_factory->setInputMediaFileTypesByExtension(m_saved);
}

ImageProject newImageProject()
{
    defineImageTypes();
    ImageProject project;
    auto model = BenchImageProject::Create();
    project.model = model;
    project.library = NMedia::MMediaLibrary::Create();
    model->setMediaLibrary(project.library);
    project.library->setModel(project.model);
    project.composition = NModel::MMediaComposition::Create();
    project.composition->setModel(project.model);
    model->setComposition(project.composition);
    project.assembly = project.composition->addAssembly("MImageDocumentAssembly");
    return project;
}

} // namespace ZavrekBench
