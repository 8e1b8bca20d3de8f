// Undo and redo in the running program with two pictures, as a user steps through them: an undo or redo
// whose change lies in the picture that is not on the canvas brings that picture onto the canvas, selected
// in the strip, so that no change is made out of sight; and a text field's own undo back to the saved text
// takes the title's modified mark away at once, while the field keeps the focus. Pictures of every step go
// to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"
#include "ProgramObjects.h"

#include "CoreUi/UiDrawableSurface.h"
#include "Model/MDocument.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MDoubleParameter.h"
#include "Process/MTextParameter.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "ProcessUi/UiParameterDoubleSpinBox.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/UiRichTextParameter.h"
#include "Tarne/MainWindow.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace HistoryProgram {

using namespace TarneTest;
using NTarne::UiTarneModelWindow;

// The tile of the document of that name.
ModelUi::UiDocumentAssemblyItem* tileOf(QWidget* window, const std::string& name)
{
    for (auto* tile : window->findChildren<ModelUi::UiDocumentAssemblyItem*>())
        if (tile->isVisible() && tile->getDocument() && tile->getDocument()->getNameValue() == name)
            return tile;
    return nullptr;
}

// The editor of the parameter of that name in the properties whose field is in sight (the panel lays out
// the editors' controls in rows of its own).
template <class Editor>
Editor* shownEditor(MainWindow* window, const std::string& name, QWidget* (*field)(Editor*))
{
    for (auto* editor : window->propertiesDock()->findChildren<Editor*>()) {
        auto parameter = editor->getParameter();
        if (parameter && parameter->getNameValue() == name && field(editor) && field(editor)->isVisible())
            return editor;
    }
    return nullptr;
}

QWidget* valueBoxOf(ProcessUi::UiRealParameter* editor)
{
    return editor->valueBox();
}

QWidget* textAreaOf(ProcessUi::UiRichTextParameter* editor)
{
    return editor->textArea();
}

// Presses the keys in the window once the Edit menu's entry of the command is offered: the entries follow
// their commands within a beat of their own.
void pressOnceOffered(MainWindow* window, const char* command, QKeyCombination keys)
{
    auto* menu = window->findChild<QMenu*>(QStringLiteral("menuEdit"));
    ASSERT_TRUE(menu);
    const auto offered = [&] {
        for (auto* action : menu->actions())
            if (isCommandOf(action, command) && action->isEnabled())
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(offered, 5000)) << command;
    QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
}

TEST(ProgramHistory, AStepOfThePictureOffTheCanvasBringsItThereAndAFieldsOwnUndoClearsTheMark)
{
    ProgramEnvironment environment;
    const std::string wide = environment.writePhotograph("wide.jpg", 600, 400, 11);
    const std::string tall = environment.writePhotograph("tall.jpg", 400, 600, 12);
    const std::string saved = environment.path("Projects/steps.tarne");
    std::filesystem::create_directories(environment.path("Projects"));

    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    const auto scenario = inFirstWindow([&](const FirstWindow& opened) {
        MainWindow* window = opened.window;
        UiTarneModelWindow* projectWindow = opened.projectWindow;
        int shot = 0;
        const auto snap = [&](const char* step) {
            QTest::qWait(200);
            EXPECT_FALSE(saveShot(window, QString("history-%1-%2.png").arg(++shot).arg(step)).isEmpty());
        };
        ASSERT_NO_FATAL_FAILURE(importThroughMenu(*answers, projectWindow, {wide, tall}, 120000));
        ModelUi::UiDocumentAssemblyItem* a = nullptr;
        ModelUi::UiDocumentAssemblyItem* b = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (a = tileOf(window, "wide")) != nullptr && (b = tileOf(window, "tall")) != nullptr;
            },
            10000));
        const auto pictureB = b->getDocument();
        const auto show = [&](ModelUi::UiDocumentAssemblyItem* tile) {
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return shownDocument(projectWindow) == tile->getDocument(); }, 60000))
                << tile->getDocument()->getNameValue();
        };
        // The picture on the canvas, selected in the strip.
        const auto expectShown = [&](ModelUi::UiDocumentAssemblyItem* tile, const char* why) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return shownDocument(projectWindow) == tile->getDocument(); }, 10000))
                << why;
            EXPECT_TRUE(tile->isSelected()) << why;
            EXPECT_FALSE((tile == a ? b : a)->isSelected()) << why;
        };
        ASSERT_NO_FATAL_FAILURE(show(a));

        // Brightness 10 typed into the box on the wide picture.
        auto* adjust = libraryTile(window, QStringLiteral("Effects"),
                                   QStringLiteral("Brightness and Contrast"), QStringLiteral("Adjust"));
        ASSERT_TRUE(adjust);
        QTest::mouseDClick(adjust, Qt::LeftButton);
        ProcessUi::UiRealParameter* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (editor = shownEditor(window, "Brightness", valueBoxOf)) != nullptr; }, 10000));
        auto brightness = NProcess::MDoubleParameter::Cast(editor->getParameter());
        ASSERT_TRUE(brightness);
        const double start = brightness->getValue();
        ASSERT_NO_FATAL_FAILURE(typeIntoBox(window, editor->valueBox(), QStringLiteral("10")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(brightness->getValue() - 10) < 1e-9; }, 5000));
        snap("brightness-on-wide");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return brightness->getValue() == start; }, 5000));

        // The tall picture on the canvas; the redo's change lies in the wide one, which comes back there.
        ASSERT_NO_FATAL_FAILURE(show(b));
        snap("tall-shown");
        ASSERT_NO_FATAL_FAILURE(
            pressOnceOffered(window, "CRedoModel", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(brightness->getValue() - 10) < 1e-9; }, 5000))
            << brightness->getValue();
        expectShown(a, "redone on the wide picture");
        snap("redone-shows-wide");
        // The same for the undo.
        ASSERT_NO_FATAL_FAILURE(show(b));
        ASSERT_NO_FATAL_FAILURE(pressOnceOffered(window, "CUndoModel", Qt::ControlModifier | Qt::Key_Z));
        EXPECT_TRUE(QTest::qWaitFor([&] { return brightness->getValue() == start; }, 5000));
        expectShown(a, "undone on the wide picture");
        snap("undone-shows-wide");
        // A step of the picture on the canvas leaves it there.
        ASSERT_NO_FATAL_FAILURE(
            pressOnceOffered(window, "CRedoModel", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(brightness->getValue() - 10) < 1e-9; }, 5000));
        QTest::qWait(300);
        expectShown(a, "redone on the picture shown");

        // A text on the tall picture, saved; then typing into its field, taken back by the field's own undo.
        ASSERT_NO_FATAL_FAILURE(show(b));
        ASSERT_TRUE(addedThroughPopup(b, pictureB, "CImageModelItemAddObject", "OImageText"));
        ProcessUi::UiRichTextParameter* words = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (words = shownEditor(window, "Text", textAreaOf)) != nullptr; }, 10000));
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(saved); }, 60000))
            << answers->state();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 5000))
            << shownTitle(window).toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (words = shownEditor(window, "Text", textAreaOf)) != nullptr; }, 10000));
        QTextEdit* field = words->textArea();
        const auto text = [&] {
            auto parameter = NProcess::MTextParameter::Cast(words->getParameter());
            return parameter ? QTextDocumentFragment::fromHtml(QString::fromStdString(parameter->getValue()))
                                   .toPlainText()
                                   .toStdString()
                             : std::string("-");
        };
        const std::string before = text();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 3000));
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, "Dunes");
        EXPECT_EQ(text(), before + "Dunes");
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 3000))
            << shownTitle(window).toStdString();
        snap("typed");
        for (int presses = 0; presses < 6 && text() != before; ++presses)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(text(), before) << "the field's own undo";
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 3000))
            << "the saved text is back: " << shownTitle(window).toStdString();
        EXPECT_TRUE(shownDocument(projectWindow) == pictureB);
        snap("field-undone");
        EXPECT_FALSE(projectOf(projectWindow)->getModifiedValue());
        ASSERT_TRUE(quitThroughMenu(window));
    });
    program.hooks.splashWait = [](unsigned long) {};
    EXPECT_TRUE(program.run(scenario));
}

} // namespace HistoryProgram
