#include "ParameterProbes.h"
#include "ScratchFolder.h"

#include "Core/File.h"
#include "Core/MessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

// Installation and documents folders below a scratch folder, the documents folder created.
class PathParameter : public ::testing::Test
{
protected:
    ZavrekTest::ScratchFolder scratch;
    std::string install = scratch / "opt/tarne/";
    std::string documents = scratch / "home/Documents/Zavrek/TARNE/";
    ScopedServices services{std::make_shared<ProbeServices>()};

    void SetUp() override
    {
        services->install = install;
        services->documents = documents;
        std::filesystem::create_directories(documents);
        std::filesystem::create_directories(install);
    }

    std::string preference(const std::string& key) const
    {
        auto value = std::dynamic_pointer_cast<MString>(services->getPreference(key));
        return value ? value->getValue() : std::string("<none>");
    }
};

} // namespace

TEST_F(PathParameter, PathsBelowTheFoldersTakeTheirMacroForm)
{
    struct Case
    {
        std::string path;
        std::string stored;
    };
    const std::string documentsFolder = documents.substr(0, documents.size() - 1);
    const Case cases[] = {
        {documents + "a/b.png", "$MYDOCUMENTS/a/b.png"},
        {install + "textures/x.png", "$TARNE/textures/x.png"},
        {documentsFolder, "$MYDOCUMENTS/"},
        {documents + "sub/", "$MYDOCUMENTS/sub/"},
        {documents + "./a//b.png", "$MYDOCUMENTS/a/b.png"},
        // Byte for byte and by whole components.
        {scratch / "home/documents/Zavrek/TARNE/a.png", scratch / "home/documents/Zavrek/TARNE/a.png"},
        {documentsFolder + "2/a.png", documentsFolder + "2/a.png"},
        // A path that only seems to lie below a folder stays as it is.
        {documents + "../x.png", documents + "../x.png"},
        {"relative/a.png", "relative/a.png"},
        {"C:\\Users\\a.png", "C:\\Users\\a.png"},
        {"", ""},
    };
    auto& paths = *services;
    for (const auto& c : cases)
        EXPECT_EQ(paths.makeApplicationRelativePath(c.path), c.stored) << c.path;
    // A path made relative turns back into the same path.
    for (const std::string& path : {documents + "a/b.png", install + "textures/x.png", documents + "sub/"})
        EXPECT_EQ(paths.makeApplicationAbsolutePath(paths.makeApplicationRelativePath(path)), path);
}

TEST_F(PathParameter, MacroFormsResolveInsideTheirFolderOnly)
{
    struct Case
    {
        std::string text;
        std::string absolute;
    };
    const Case cases[] = {
        {"$MYDOCUMENTS/a/b.png", documents + "a/b.png"},
        // Stored on another system: backslashes are separators.
        {"$MYDOCUMENTS\\Pictures\\a.png", documents + "Pictures/a.png"},
        {"$TARNE\\textures\\x.png", install + "textures/x.png"},
        {"$MYDOCUMENTS/a/../b.png", documents + "b.png"},
        {"$MYDOCUMENTS/../../etc/x", ""},
        {"$TARNE/../../../../../../etc/passwd", ""},
        {"$MYDOCUMENTS\\..\\..\\x", ""},
        {"$UNKNOWN/a.png", "$UNKNOWN/a.png"},
        {"$mydocuments/a.png", "$mydocuments/a.png"},
        {"$MYDOCUMENTS", "$MYDOCUMENTS"},
        {"C:\\Users\\a.png", "C:\\Users\\a.png"},
        {"/elsewhere/a.png", "/elsewhere/a.png"},
    };
    for (const auto& c : cases) {
        NCore::MessageLog log;
        EXPECT_EQ(services->makeApplicationAbsolutePath(c.text, &log), c.absolute) << c.text;
        EXPECT_EQ(log.hasErrors(), c.absolute.empty()) << c.text;
    }
    EXPECT_FALSE(NCore::File::exists("C:\\Users\\a.png"));
}

TEST_F(PathParameter, AFileParameterStoresTheMacroFormAndRemembersTheFolder)
{
    auto operation = EveryParameterOperation::Create();
    auto image = operation->getImage();
    const std::string key = "EveryParameterOperation.Image.ParentDir";
    ASSERT_EQ(ApplicationServices::parentDirKey(*image), key);

    std::filesystem::create_directories(documents + "pics");
    image->setValue(documents + "pics/a.png");
    EXPECT_EQ(image->getValue(), "$MYDOCUMENTS/pics/a.png");
    EXPECT_EQ(image->getAbsoluteValue(), documents + "pics/a.png");
    EXPECT_EQ(preference(key), documents + "pics");
    EXPECT_EQ(image->getParentDir(), documents + "pics");
    EXPECT_FALSE(image->hasDefaultValue());

    // Back to the empty text: nothing new is remembered, and the chooser opens in the remembered folder.
    image->setValue("");
    EXPECT_EQ(image->getValue(), "");
    EXPECT_EQ(preference(key), documents + "pics");
    EXPECT_EQ(image->getParentDir(), documents + "pics");

    // A remembered folder that is gone gives the documents folder.
    std::filesystem::remove(documents + "pics");
    EXPECT_EQ(image->getParentDir(), documents);

    // A path outside both folders is kept as it is.
    image->setValue("/elsewhere/b.png");
    EXPECT_EQ(image->getValue(), "/elsewhere/b.png");
    EXPECT_EQ(preference(key), "/elsewhere");
    EXPECT_EQ(image->getParentDir(), documents);

    // A reset keeps a chosen path, enabled or not.
    EXPECT_TRUE(image->resetToDefault());
    image->setIsEnabledValue(false);
    EXPECT_TRUE(image->resetToDefault());
    EXPECT_EQ(image->getValue(), "/elsewhere/b.png");
}

TEST_F(PathParameter, AStoredPathOfAnotherSystemIsKeptAndReportedMissing)
{
    auto operation = EveryParameterOperation::Create();
    auto image = operation->getImage();
    // As a project file written on another system holds it.
    ASSERT_TRUE(image->setDataObject(MString::Create("C:\\Users\\me\\a.png")));
    EXPECT_EQ(image->getValue(), "C:\\Users\\me\\a.png");
    EXPECT_EQ(image->getAbsoluteValue(), "C:\\Users\\me\\a.png");
    EXPECT_FALSE(NCore::File::exists(image->getAbsoluteValue()));
    EXPECT_EQ(image->getParentDir(), documents);

    ASSERT_TRUE(image->setDataObject(MString::Create("$MYDOCUMENTS\\..\\..\\..\\etc\\passwd")));
    EXPECT_EQ(image->getAbsoluteValue(), "");

    ASSERT_TRUE(image->setDataObject(MString::Create("$MYDOCUMENTS\\Pictures\\a.png")));
    EXPECT_EQ(image->getAbsoluteValue(), documents + "Pictures/a.png");
}

TEST_F(PathParameter, ADirectoryParameterRemembersTheParentOfItsFolder)
{
    auto operation = EveryParameterOperation::Create();
    auto folder = operation->getFolder();
    std::filesystem::create_directories(install + "presets");
    folder->setValue(install + "presets");
    EXPECT_EQ(folder->getValue(), "$TARNE/presets");
    EXPECT_EQ(preference("EveryParameterOperation.Folder.ParentDir"), install.substr(0, install.size() - 1));
    EXPECT_EQ(folder->getParentDir(), install.substr(0, install.size() - 1));
    EXPECT_FALSE(folder->getRequestDirOpenValue());
    folder->setRequestDirOpenValue(true);
    EXPECT_TRUE(folder->getRequestDirOpenValue());
}

TEST_F(PathParameter, AParameterOfNoRunnableRemembersNothing)
{
    auto image = MFileParameter::Create("Image", "", nullptr);
    EXPECT_EQ(ApplicationServices::parentDirKey(*image), "");
    image->setValue(documents + "a.png");
    EXPECT_EQ(image->getValue(), "$MYDOCUMENTS/a.png");
    image->setValue("");
    EXPECT_EQ(image->getParentDir(), "");
    EXPECT_FALSE(image->getRequestFileOpenValue());
    EXPECT_FALSE(image->getIsOutputFileValue());
    EXPECT_FALSE(image->getFileFilters());
}

TEST_F(PathParameter, ARunsDataGetsTheStoredForm)
{
    auto operation = EveryParameterOperation::Create();
    auto image = operation->getImage();
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    image->setValue(documents + "a.png", context);
    EXPECT_FALSE(image->valueIsSet());
    EXPECT_EQ(data->FileValues.at(image.get()), "$MYDOCUMENTS/a.png");
    EXPECT_EQ(image->getAbsoluteValue(context), documents + "a.png");
}
