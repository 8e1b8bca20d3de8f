#pragma once

// The project every image plug-in test works on, as the product's model is one: a media library, a
// composition with one image assembly and the operation libraries; with the scratch folder of the run
// and pictures written for the tests.

#include "Command/MCommand.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Model/MModel.h"
#include "Model/MModelLibraries.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationLibrary.h"
#include "Process/MTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZavrekTest {
class ScopedEnv;
class ScratchFolder;
} // namespace ZavrekTest

namespace ImageModelTest {

using NMedia::MMediaLibrary;
using NModel::MMediaComposition;
using NProcess::MOperationLibrary;
using NProcess::MOperationPresetLibrary;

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

// The run of a test binary: the user's folders point into a scratch folder, the media library's package is
// defined as at start-up, then the binary's own types and packages, and the run has an application, whose
// processes end before the singletons go.
class ImageTestEnvironment : public ::testing::Environment
{
public:
    ImageTestEnvironment();
    ~ImageTestEnvironment() override;
    void SetUp() override;
    void TearDown() override;

protected:
    // The stand-ins and packages of the binary, defined after the media library's package.
    virtual void defineTypes() = 0;

private:
    std::unique_ptr<ZavrekTest::ScratchFolder> m_home;
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> m_env;
};

} // namespace ImageModelTest
