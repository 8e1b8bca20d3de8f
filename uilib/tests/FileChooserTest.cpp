#include "UiTestSupport.h"

#include "Command/CFileCommands.h"
#include "Command/MFileFilter.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiParameterPrompt.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/ApplicationServices.h"
#include "Process/MFileParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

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

// A save command whose own check asks before it writes over a file, as saving a project under a new name
// does; it counts its runs.
class ProbeSaveAs : public NCommand::CSaveFileAs
{
    ZAVREK_CLASS(ProbeSaveAs, NCommand::CSaveFileAs, ZAVREK_NO_FIELDS)

public:
    bool setSavePath(const std::string& path) override
    {
        setFilePathValue(path);
        return true;
    }
    int runs = 0;

protected:
    bool doExecute(const TaskShared&) override
    {
        ++runs;
        return true;
    }
};

ZAVREK_DEFINE_CLASS(ProbeSaveAs, "CSaveFileAs", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WSaveFile")));)

// The open commands as the program has them, counting their runs.
template <class Command> class Counted : public Command
{
public:
    using Command::Command;
    int runs = 0;

protected:
    bool doExecute(const typename Command::TaskShared&) override
    {
        ++runs;
        return true;
    }
};

class ProbeOpenFile : public Counted<NCommand::COpenFile>
{
    ZAVREK_CLASS(ProbeOpenFile, Counted<NCommand::COpenFile>, ZAVREK_NO_FIELDS)
};
class ProbeOpenFiles : public Counted<NCommand::COpenFiles>
{
    ZAVREK_CLASS(ProbeOpenFiles, Counted<NCommand::COpenFiles>, ZAVREK_NO_FIELDS)
};
class ProbeOpenDir : public Counted<NCommand::COpenDir>
{
    ZAVREK_CLASS(ProbeOpenDir, Counted<NCommand::COpenDir>, ZAVREK_NO_FIELDS)
};
class ProbeOpenDirs : public Counted<NCommand::COpenDirs>
{
    ZAVREK_CLASS(ProbeOpenDirs, Counted<NCommand::COpenDirs>, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(ProbeOpenFile, "COpenFile", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Open a picture")));)
ZAVREK_DEFINE_CLASS(ProbeOpenFiles, "COpenFiles", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeOpenDir, "COpenDir", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ProbeOpenDirs, "COpenDirs", ZAVREK_NO_FIELDS)

} // namespace UiChooserTestTypes

using namespace UiChooserTestTypes;

namespace {

class FileChooser : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }

    UiAction* saveAction(const std::shared_ptr<ProbeSave>& command) { return chooser(command); }
    UiAction* chooser(const std::shared_ptr<NCommand::MCommand>& command)
    {
        return qobject_cast<UiAction*>(WObjectFactory::Singleton()->createAction(command, &m_owner));
    }
    // Types the name into the dialog's name field, as the user does: choosing a file in the view would
    // wait for the folder to be read.
    static void typeName(QFileDialog* dialog, const QString& name)
    {
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(field);
        field->setText(name);
    }
    static std::string native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }
    // The folder remembered for the command's type, as a path; empty when there is none.
    static std::filesystem::path rememberedFolder(const NCommand::MCommand& command)
    {
        auto stored =
            NProcess::ApplicationServices::current()->getPreference(NCommand::defaultDirKey(command));
        return stored ? std::filesystem::path(stored->toString()) : std::filesystem::path();
    }
    // A folder of the run's scratch area, made with the given files and sub-folders in it.
    static QString makeFolder(const QString& name, const QStringList& files, const QStringList& folders = {})
    {
        const QString path = QString::fromStdString(ZavrekTest::userFolder()) + "/" + name;
        QDir().mkpath(path);
        for (const QString& file : files) {
            QFile out(path + "/" + file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        }
        for (const QString& folder : folders)
            QDir().mkpath(path + "/" + folder);
        return path;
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
        typeName(dialog, target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(command->getExtensionValue(), ".jpg") << "the extension of the chosen filter, not the path";
    EXPECT_EQ(command->getFilePathValue(), target.toStdString() + ".jpg");
}

// Writing over a file is asked about once: by the command when its own check asks, which knows the name it
// completes, else by the dialog.
TEST_F(FileChooser, TheQuestionBeforeOverwritingAFileIsAskedOnce)
{
    const QString folder = makeFolder("overwrite", {"taken.png"});
    auto picture = ProbePicture::Create();
    for (const bool asksItself : {true, false}) {
        SCOPED_TRACE(asksItself ? "the command asks" : "the dialog asks");
        auto saveAs = ProbeSaveAs::Create();
        auto save = ProbeSave::Create();
        NCommand::MCommand::Shared command = asksItself ? NCommand::MCommand::Shared(saveAs) : save;
        command->setTarget(picture);
        UiAction* action = chooser(command);
        ASSERT_TRUE(action);
        QStringList questions;
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answering.start(10);
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), asksItself);
            typeName(dialog, folder + "/taken.png");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        (void)action->execute();
        answering.stop();
        EXPECT_EQ(questions.size(), 1) << questions.join(" | ").toStdString();
        const std::string written = asksItself ? saveAs->getFilePathValue() : save->getFilePathValue();
        EXPECT_EQ(written, (folder + "/taken.png").toStdString());
        if (asksItself) {
            EXPECT_EQ(saveAs->runs, 1);
        }
    }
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

TEST_F(FileChooser, OpenFileFillsThePathAndShowsTheSameDialogAgain)
{
    const QString folder = makeFolder("pictures", {"beach.png", "dunes.png"});
    auto command = ProbeOpenFile::Create();
    command->setFilePathValue((folder + "/beach.png").toStdString());
    UiAction* action = chooser(command);
    ASSERT_TRUE(action);

    QFileDialog* first = nullptr;
    QString caption, start;
    ZavrekTest::answerModal([&](QWidget* modal) {
        first = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(first);
        caption = first->windowTitle();
        start = first->directory().absolutePath();
        EXPECT_EQ(first->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(first->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_TRUE(first->testOption(QFileDialog::DontUseNativeDialog));
        typeName(first, folder + "/dunes.png");
        EXPECT_FALSE(ZavrekTest::renderToPng(first, "open-file-dialog").isEmpty());
        QMetaObject::invokeMethod(first, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(caption, "Open a picture");
    EXPECT_EQ(start, folder) << "the dialog opens at the folder of the file the command knows";
    EXPECT_EQ(command->getFilePathValue(), native(folder + "/dunes.png"));
    EXPECT_EQ(command->runs, 1);

    // The next run shows the same dialog; cancelling it changes nothing and runs nothing.
    QFileDialog* second = nullptr;
    ZavrekTest::answerModal([&](QWidget* modal) {
        second = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(second);
        second->reject();
    });
    EXPECT_FALSE(action->execute());
    EXPECT_EQ(second, first);
    EXPECT_EQ(command->getFilePathValue(), native(folder + "/dunes.png"));
    EXPECT_EQ(command->runs, 1);
    // An action without a widget for a parent takes its top-level dialog with it.
    QPointer<QFileDialog> kept = first;
    delete action;
    EXPECT_TRUE(kept.isNull());
}

TEST_F(FileChooser, OpenFilesListsEveryChosenFileInTheDialogsOrder)
{
    const QString folder = makeFolder("prints", {"one.png", "two.png", "three.png"});
    auto command = ProbeOpenFiles::Create();
    UiAction* action = chooser(command);
    ASSERT_TRUE(action);
    QString caption;
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        caption = dialog->windowTitle();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(folder);
        typeName(dialog, "\"two.png\" \"one.png\"");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(caption, "ProbeOpenFiles") << "without a description the caption is the command's type name";
    ASSERT_TRUE(command->getFiles());
    EXPECT_EQ(command->getFiles()->getVector(),
              (std::vector<std::string>{native(folder + "/two.png"), native(folder + "/one.png")}));
    EXPECT_EQ(command->runs, 1);
}

TEST_F(FileChooser, OpenDirStartsAtTheRememberedFolderAndRemembersTheParentOfTheChoice)
{
    const QString albums = makeFolder("albums", {}, {"summer", "winter"});
    auto command = ProbeOpenDir::Create();
    (void)NProcess::ApplicationServices::current()->addPreference(NCommand::defaultDirKey(*command),
                                                                  MString::Create(albums.toStdString()));
    ASSERT_EQ(rememberedFolder(*command), std::filesystem::path(albums.toStdString()));
    UiAction* action = chooser(command);
    ASSERT_TRUE(action);
    QString start;
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        start = dialog->directory().absolutePath();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        typeName(dialog, albums + "/winter");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(start, albums);
    EXPECT_EQ(command->getDirPathValue(), native(albums + "/winter"));
    EXPECT_EQ(rememberedFolder(*command), std::filesystem::path(albums.toStdString()));
    EXPECT_EQ(command->runs, 1);
}

TEST_F(FileChooser, OpenDirsTakesSeveralFoldersPickedOneByOneInTheList)
{
    const QString scans = makeFolder("scans", {}, {"alpha", "beta", "gamma"});
    auto command = ProbeOpenDirs::Create();
    command->getDirs()->getVector().push_back((scans + "/alpha").toStdString());
    UiAction* action = chooser(command);
    ASSERT_TRUE(action);
    QString start;
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        start = dialog->directory().absolutePath();
        auto* list = dialog->findChild<QListView*>("listView");
        ASSERT_TRUE(list);
        auto* tree = dialog->findChild<QTreeView*>();
        ASSERT_TRUE(tree);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::MultiSelection);
        EXPECT_EQ(tree->selectionMode(), QAbstractItemView::MultiSelection);
        // Each click adds a folder to the selection instead of replacing it.
        QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 3; }, 5000));
        for (const char* name : {"gamma", "alpha", "beta"})
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                if (index.data().toString() == name) {
                    list->scrollTo(index);
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                }
            }
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(start, scans) << "the dialog opens at the parent of the first folder the command knows";
    ASSERT_TRUE(command->getDirs());
    std::vector<std::string> chosen = command->getDirs()->getVector();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<std::string>{native(scans + "/alpha"), native(scans + "/beta"),
                                                native(scans + "/gamma")}));
    auto remembered =
        NProcess::ApplicationServices::current()->getPreference(NCommand::defaultDirKey(*command));
    ASSERT_TRUE(remembered);
    EXPECT_EQ(std::filesystem::path(remembered->toString()), std::filesystem::path(scans.toStdString()));
    EXPECT_EQ(command->runs, 1);
}

TEST(FileFilterText, ListsEveryFilterWithExtensionsInTheVectorsOrder)
{
    using NCommand::MFileFilter;
    auto filter = [](const char* description, const char* extensions) {
        auto made = MFileFilter::Create();
        made->setDescriptionValue(description);
        made->setExtensions(extensions ? MStringList::CreateFromString(extensions) : nullptr);
        return made;
    };
    struct Case
    {
        const char* name;
        std::vector<MFileFilter::Shared> filters;
        const char* text;
    };
    const Case cases[] = {
        {"a description and two extensions, then one without description",
         {filter("Project", ".tarne,.qoz"), filter("", ".png")},
         "Project(*.tarne *.qoz );;(*.png )"},
        {"a filter without extensions between two",
         {filter("A", ".x"), filter("Nothing", nullptr), filter("B", ".y")},
         "A(*.x );;B(*.y )"},
        {"the last filter without extensions", {filter("A", ".x"), filter("Nothing", nullptr)}, "A(*.x );;"},
        {"no filters", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filters = NCommand::MFileFilterVector::Create();
        for (const auto& one : c.filters)
            filters->addItem(one);
        EXPECT_EQ(UiParameterPrompt::filterText(filters), c.text);
        EXPECT_EQ(UiParameterPrompt::buildFilter(NProcess::MFileParameter::Create("Image", "", filters)),
                  c.text);
    }
    EXPECT_EQ(UiParameterPrompt::buildFilter(NProcess::MFileParameter::Create("Image", "", nullptr)), "");
    EXPECT_EQ(UiParameterPrompt::buildFilter(nullptr), "");
}

// Names typed into the dialog, one of them not there: the dialog would leave that one out without a word
// as long as another is there. The command gets every name, in the typed order, to say what it did with
// each.
TEST_F(FileChooser, OpenFilesTakesEveryTypedNameAlsoOneThatIsNotThere)
{
    const QString folder = makeFolder("typed", {"one.png", "two.png"});
    for (const QString& typed : {QString("\"missing.png\" \"one.png\" \"two.png\""),
                                 QString("\"one.png\" \"missing.png\" \"two.png\"")}) {
        SCOPED_TRACE(typed.toStdString());
        auto command = ProbeOpenFiles::Create();
        UiAction* action = chooser(command);
        ASSERT_TRUE(action);
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            dialog->setDirectory(folder);
            auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(field);
            // Into the field that has the focus, as a user types: the dialog rewrites the text of a field
            // without it from the files it finds.
            QApplication::setActiveWindow(dialog);
            field->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
            field->setText(typed);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_TRUE(action->execute());
        ASSERT_TRUE(command->getFiles());
        std::vector<std::string> expected;
        for (const QString& name : typed.split('"', Qt::SkipEmptyParts))
            if (!name.trimmed().isEmpty())
                expected.push_back(native(folder + "/" + name));
        EXPECT_EQ(command->getFiles()->getVector(), expected);
        EXPECT_EQ(command->runs, 1);
    }
}
