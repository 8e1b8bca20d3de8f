#include "ViewFixture.h"

#include "Command/CCloseModel.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "ModelUi/UiModelWidget.h"
#include "ModelUi/WModelWidget.h"

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ModelUi::UiModelWidget;

// A project window of the base class, bound to the fixture's project.
class ModelWindow : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        window = qobject_cast<UiModelWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ModelUi::WModelWidget::Class(), nullptr, model));
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        delete window.data();
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    CoreUi::UiAction* closeAction() const
    {
        return qobject_cast<CoreUi::UiAction*>(window->findActionByType(NModel::CCloseModel::Class()));
    }
    bool autoSaveNow() const
    {
        bool result = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(window.data(), "autoSave", Q_RETURN_ARG(bool, result)));
        return result;
    }
    // Answers the next message box with the button, counting the questions and keeping their texts.
    void answerWith(QMessageBox::StandardButton button, const std::function<void()>& inside = {})
    {
        ZavrekTest::answerModal([this, button, inside](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            ++questions;
            lastQuestion = box->text();
            if (inside)
                inside();
            box->button(button)->click();
        });
    }

    QPointer<UiModelWidget> window;
    int questions = 0;
    QString lastQuestion;
};

TEST_F(ModelWindow, EveryRebuildBindsAFreshSelectionManagerToTheProject)
{
    auto first = window->ownSelectionManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getModel(), model);
    EXPECT_EQ(first->getContext(), model->getContext());
    ASSERT_TRUE(window->update_slot(model));
    auto second = window->ownSelectionManager();
    EXPECT_TRUE(second && second != first);
    EXPECT_EQ(second->getModel(), model);
}

// The timer's period is ten minutes; a shorter one, as a test sets it, shows that its ticks write a
// modified project to its autosave file.
TEST_F(ModelWindow, TheAutosaveTimerWritesAModifiedProjectToItsAutosaveFile)
{
    EXPECT_EQ(window->getAutoSaveInterval(), 600000);
    const QString file = QString::fromStdString(model->getAutoSaveFileName());
    ASSERT_FALSE(file.isEmpty());
    QFile::remove(file);

    // Nothing to write for an unchanged project, nor for a changed empty one; the slot answers true.
    EXPECT_TRUE(autoSaveNow());
    EXPECT_FALSE(QFile::exists(file));
    model->setModifiedValue(true);
    model->setIsEmptyValue(true);
    EXPECT_TRUE(autoSaveNow());
    EXPECT_FALSE(QFile::exists(file));

    model->setIsEmptyValue(false);
    window->setAutoSaveInterval(20);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 5000);
    QFile::remove(file);
}

TEST_F(ModelWindow, AWindowWithoutAProjectSavesNothing)
{
    window->getWidget()->setDataObject(nullptr);
    EXPECT_FALSE(autoSaveNow());
}

// An earlier close that succeeded does not let a later one through without its question: the project
// changed since then would be lost.
TEST_F(ModelWindow, ClosingAModifiedProjectAsksEveryTime)
{
    CoreUi::UiAction* action = closeAction();
    ASSERT_TRUE(action);
    model->setModifiedValue(true);
    answerWith(QMessageBox::No);
    // The close without force, as Ctrl+W runs it: the only project is emptied and stays open.
    ASSERT_TRUE(action->execute());
    ASSERT_EQ(questions, 1);
    EXPECT_EQ(lastQuestion, "Project has been modified. Do you want to save changes?");

    model->setIsEmptyValue(false);
    model->setModifiedValue(true);
    answerWith(QMessageBox::No);
    EXPECT_TRUE(window->closeModel());
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(window->isClosing());
    EXPECT_FALSE(application->getModels()->containsItem(model)) << "a forced close takes the project out";
}

// The close the command itself causes, while its question is open, lets the window close without a second
// command.
TEST_F(ModelWindow, ACloseRequestWhileTheCloseRunsProceedsAtOnce)
{
    model->setModifiedValue(true);
    bool nested = false;
    answerWith(QMessageBox::No, [&] { nested = window->closeModel(); });
    EXPECT_TRUE(window->closeModel());
    EXPECT_TRUE(nested);
    EXPECT_EQ(questions, 1);
}

// The question on closing a modified project offers Cancel: Cancel, Escape and the question's close button
// leave the project open and modified, with its autosave file; only No closes it unsaved.
TEST_F(ModelWindow, ClosingAModifiedProjectCanBeCalledOffAndKeepsItsWork)
{
    struct Case
    {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool closes;
    };
    const Case cases[] = {
        {"Cancel", [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"close button", [](QMessageBox& box) { box.close(); }, false},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, true},
    };
    const QString autosave = QString::fromStdString(model->getAutoSaveFileName());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setModifiedValue(true);
        ASSERT_TRUE(model->autoSave());
        ASSERT_TRUE(QFile::exists(autosave));
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            ++questions;
            c.answer(*box);
        });
        // The window's own close, forced: a project closed so leaves the application.
        EXPECT_EQ(window->closeModel(), c.closes);
        EXPECT_EQ(application->getModels()->containsItem(model), !c.closes);
        EXPECT_TRUE(model->getModifiedValue()) << "nothing was saved";
        EXPECT_EQ(QFile::exists(autosave), !c.closes);
        EXPECT_FALSE(window->isClosing());
    }
    EXPECT_EQ(questions, 4);
}

TEST_F(ModelWindow, AnUnchangedProjectClosesWithoutAQuestion)
{
    EXPECT_TRUE(window->closeModel());
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(application->getModels()->containsItem(model));
}

} // namespace
