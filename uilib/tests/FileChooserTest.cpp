#include "UiTestSupport.h"

#include "Command/CFileCommands.h"
#include "Command/MFileFilter.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"

#include <QFileDialog>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiChooserTestTypes {

// What a document saves as: pictures in two formats.
class ProbePicture : public MObject
{
    ZAVREK_CLASS(ProbePicture, MObject, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(ProbePicture, "MObject", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("PNG picture")));
                    type->setDecoration(Attribute::CustomExtension, MString::Create(std::string(".png")));)

// A save command that takes the chosen path, with a second filter offering another format.
class ProbeSave : public NCommand::CSaveFile
{
    ZAVREK_CLASS(ProbeSave, NCommand::CSaveFile, ZAVREK_NO_FIELDS)

public:
    bool setSavePath(const std::string& path) override
    {
        setFilePathValue(path);
        return true;
    }

protected:
    bool doInitialize(const TaskShared& task) override
    {
        if (!CSaveFile::doInitialize(task))
            return false;
        auto jpeg = NCommand::MFileFilter::Create();
        jpeg->setDescriptionValue("JPEG picture");
        jpeg->setExtensions(MStringList::CreateFromString(".jpg"));
        getFileFilters()->addItem(jpeg);
        return true;
    }
    bool doExecute(const TaskShared&) override { return true; }
};

ZAVREK_DEFINE_CLASS(ProbeSave, "CSaveFile", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WSaveFile")));)

} // namespace UiChooserTestTypes

using namespace UiChooserTestTypes;

namespace {

class FileChooser : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }

    UiAction* saveAction(const std::shared_ptr<ProbeSave>& command)
    {
        return qobject_cast<UiAction*>(WObjectFactory::Singleton()->createAction(command, &m_owner));
    }

    QObject m_owner;
};

} // namespace

TEST_F(FileChooser, SaveStoresTheChosenFiltersExtensionAndCompletesThePath)
{
    auto command = ProbeSave::Create();
    auto picture = ProbePicture::Create();
    command->setTarget(picture);
    UiAction* action = saveAction(command);
    ASSERT_TRUE(action);
    const QString target = QString::fromStdString(ZavrekTest::userFolder()) + "/holiday";
    QStringList offered;
    bool nonNative = false;
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        offered = dialog->nameFilters();
        nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        ASSERT_EQ(offered.size(), 2);
        dialog->selectNameFilter(offered.at(1));
        dialog->selectFile(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(command->getExtensionValue(), ".jpg") << "the extension of the chosen filter, not the path";
    EXPECT_EQ(command->getFilePathValue(), target.toStdString() + ".jpg");
}

TEST_F(FileChooser, CancellingTheSaveDialogRunsNothing)
{
    auto command = ProbeSave::Create();
    auto picture = ProbePicture::Create();
    command->setTarget(picture);
    UiAction* action = saveAction(command);
    ASSERT_TRUE(action);
    ZavrekTest::answerModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        dialog->reject();
    });
    EXPECT_FALSE(action->execute());
    EXPECT_EQ(command->getFilePathValue(), "");
    EXPECT_EQ(command->getExtensionValue(), "");
}
