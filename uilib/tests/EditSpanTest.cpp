#include "EditorKinds.h"

#include "Command/CUndoModel.h"
#include "CommandProbes.h"
#include "Controls/UiSplineWidget.h"
#include "ProcessUi/ColorText.h"
#include "ProcessUi/UiColorLineEdit.h"
#include "ProcessUi/UiColorParameter.h"
#include "ProcessUi/UiCurveParameter.h"
#include "ProcessUi/UiGroupParameterAccordion.h"
#include "ProcessUi/UiIntegerParameter.h"
#include "ProcessUi/UiParameterSpinBox.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiRGBColorParameter.h"
#include "ProcessUi/UiRichTextParameter.h"
#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/UiStringChoiceComboBox.h"
#include "ProcessUi/UiStringParameter.h"
#include "ProcessUi/UiTextParameter.h"
#include "ProcessUi/WRGBColorParameter.h"
#include "ProcessUi/WRichTextParameter.h"
#include "ProcessUi/WRunnableWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace NProcess;
using namespace ProcessUi;

namespace {

// The editors of the kinds' effect as a user works them, with undo and redo run as the project window
// runs them: through the project's undo and redo commands, which also say where the project stands
// against its file.
class EditSpanFixture : public EditorKinds::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorKinds::EditorFixture::SetUp();
        // The project as it is on disk: what the editors do comes after this.
        model->setModifiedValue(false);
    }
    bool step(bool back)
    {
        NCommand::MCommand::Shared command;
        if (back)
            command = commandFor<NModel::CUndoModel>(model);
        else
            command = commandFor<NModel::CRedoModel>(model);
        return command && CommandProbes::playAction(command, nullptr).result;
    }
    bool undoCommand() { return step(true); }
    bool redoCommand() { return step(false); }
    bool redoOffered() { return CommandProbes::isOffered(commandFor<NModel::CRedoModel>(model)); }
    bool modified() const { return model->getModifiedValue(); }

    // A field outside the editor, for the focus to go to when a span of typing ends.
    void focusWindow(QWidget* widget)
    {
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        if (!outside) {
            outside = new QLineEdit(widget);
            outside->move(0, widget->height() - 20);
            outside->show();
        }
    }
    static void focus(QWidget* widget)
    {
        widget->setFocus();
        QApplication::processEvents();
    }
    void leave() { focus(outside); }
    static void type(QWidget* widget, const QString& text)
    {
        focus(widget);
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->end(false);
        else if (auto* area = qobject_cast<QTextEdit*>(widget))
            area->moveCursor(QTextCursor::End);
        QTest::keyClicks(widget, text);
    }

    // The three text editors of the kinds' effect: how to open one (its field), and the text its parameter
    // holds (a rich text's as plain text).
    struct TextField
    {
        const char* name;
        std::function<QWidget*()> open;
        std::function<std::string()> value;
    };
    std::vector<TextField> textFields()
    {
        return {
            {"line of text",
             [&]() -> QWidget* {
                 auto* widget = editorFor<UiStringParameter>(effect->getTitle());
                 return widget ? widget->lineEdit() : nullptr;
             },
             [&] { return effect->getTitle()->getValue(); }},
            {"plain text",
             [&]() -> QWidget* {
                 auto* widget = editorFor<UiTextParameter>(effect->getNote());
                 return widget ? widget->textEdit() : nullptr;
             },
             [&] { return effect->getNote()->getValue(); }},
            {"rich text",
             [&]() -> QWidget* {
                 auto* widget =
                     editorFor<UiRichTextParameter>(effect->getStory(), WRichTextParameter::Class());
                 return widget ? widget->textArea() : nullptr;
             },
             [&] {
                 return QTextDocumentFragment::fromHtml(
                            QString::fromStdString(effect->getStory()->getValue()))
                     .toPlainText()
                     .toStdString();
             }},
        };
    }

    QPointer<QLineEdit> outside;
};

// Each gesture, written live and recorded as one step when it ends, is taken back by one undo to the state
// the project was saved in: the title's modified mark goes with it, and comes back with the redo.
TEST_F(EditSpanFixture, UndoOfALiveEditBackToTheSavedStateClearsTheModifiedMark)
{
    const struct
    {
        const char* name;
        std::function<void()> gesture;
    } gestures[] = {
        {"slider drag",
         [&] {
             auto* widget = editorFor<UiIntegerParameter>(effect->getCount());
             ASSERT_TRUE(widget && widget->slider());
             widget->slider()->setSliderDown(true);
             widget->slider()->setValue(35);
             widget->slider()->setValue(60);
             widget->slider()->setSliderDown(false);
             EXPECT_EQ(effect->getCount()->getValue(), 60);
         }},
        {"line of text",
         [&] {
             auto* widget = editorFor<UiStringParameter>(effect->getTitle());
             ASSERT_TRUE(widget);
             focusWindow(widget);
             type(widget->lineEdit(), " there");
             leave();
             EXPECT_EQ(effect->getTitle()->getValue(), "hello there");
         }},
        {"plain text",
         [&] {
             auto* widget = editorFor<UiTextParameter>(effect->getNote());
             ASSERT_TRUE(widget);
             focusWindow(widget);
             type(widget->textEdit(), " note");
             leave();
             EXPECT_EQ(effect->getNote()->getValue(), "plain note");
         }},
        {"rich text",
         [&] {
             auto* widget = editorFor<UiRichTextParameter>(effect->getStory(), WRichTextParameter::Class());
             ASSERT_TRUE(widget);
             focusWindow(widget);
             type(widget->textArea(), " told");
             leave();
             EXPECT_TRUE(QString::fromStdString(effect->getStory()->getValue()).contains("story told"));
         }},
        {"colour wheel drag",
         [&] {
             auto* widget = editorFor<UiColorParameter>(effect->getTint());
             ASSERT_TRUE(widget && widget->picker());
             widget->panel()->getExpandButton()->click();
             QApplication::processEvents();
             emit widget->picker()->editingStarted();
             widget->colorPickerChanged(QColor(0, 40, 200));
             widget->colorPickerChanged(QColor(10, 90, 120));
             emit widget->picker()->editingFinished();
             EXPECT_TRUE(ColorText::equal(effect->getTint()->getValue(), {10, 90, 120, 255}));
         }},
        {"colour slider drag",
         [&] {
             auto* widget = editorFor<UiRGBColorParameter>(effect->getShade(), WRGBColorParameter::Class());
             ASSERT_TRUE(widget && widget->greenSlider());
             widget->greenSlider()->setSliderDown(true);
             widget->greenSlider()->setValue(30);
             widget->greenSlider()->setSliderDown(false);
             EXPECT_TRUE(ColorText::equal(effect->getShade()->getValue(), {0, 30, 255, 255}));
         }},
        {"curve drag",
         [&] {
             auto* widget = editorFor<UiCurveParameter>(effect->getTone());
             auto* view = widget ? qobject_cast<UiSplineWidget*>(widget->getContentWidget()) : nullptr;
             ASSERT_TRUE(view);
             const auto before = effect->getTone()->getValue();
             auto curve = MSpline::Cast(before);
             ASSERT_TRUE(curve);
             emit view->editingStarted();
             curve->setKnots({{0.f, 0.f}, {128.f, 160.f}, {255.f, 255.f}});
             emit view->editingFinished();
         }},
    };
    for (const auto& [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        model->setModifiedValue(false);
        gesture();
        EXPECT_TRUE(modified());
        ASSERT_TRUE(undoCommand());
        EXPECT_FALSE(modified()) << "back at the saved state";
        ASSERT_TRUE(redoCommand());
        EXPECT_TRUE(modified());
        ASSERT_TRUE(undoCommand());
        EXPECT_FALSE(modified());
    }
}

// A drag that ends where it began is no step, and the project is as it was saved.
TEST_F(EditSpanFixture, ADragBackToItsStartLeavesTheProjectUnmodified)
{
    auto* widget = editorFor<UiIntegerParameter>(effect->getCount());
    ASSERT_TRUE(widget && widget->slider());
    widget->slider()->setSliderDown(true);
    widget->slider()->setValue(70);
    EXPECT_TRUE(modified()) << "written live";
    widget->slider()->setValue(10);
    widget->slider()->setSliderDown(false);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(modified());
}

// A save in the middle of a span of typing saves what was typed: the span is a step before the saved state,
// and undoing it makes the project differ from its file again.
TEST_F(EditSpanFixture, ASaveDuringTypingRecordsTheSpanBeforeTheSavedState)
{
    auto* widget = editorFor<UiStringParameter>(effect->getTitle());
    ASSERT_TRUE(widget);
    focusWindow(widget);
    type(widget->lineEdit(), " you");
    const std::string file = ZavrekTest::userFolder() + "/span-save.tarne";
    model->setPathValue(file);
    ASSERT_TRUE(model->save(nullptr));
    model->setModifiedValue(false);
    EXPECT_EQ(undoSteps(), 1);
    leave();
    EXPECT_EQ(undoSteps(), 1) << "leaving the field records nothing more";
    EXPECT_FALSE(modified());
    ASSERT_TRUE(undoCommand());
    EXPECT_EQ(effect->getTitle()->getValue(), "hello");
    EXPECT_TRUE(modified());
    ASSERT_TRUE(redoCommand());
    EXPECT_FALSE(modified());
}

// An undo while a text is being typed undoes what is being typed, as one step that the redo gives back;
// leaving the field afterwards records nothing and keeps that redo.
TEST_F(EditSpanFixture, UndoWhileTypingUndoesTheSpanBeingTypedAndKeepsItsRedo)
{
    for (const auto& [name, open, value] : textFields()) {
        SCOPED_TRACE(name);
        QWidget* field = open();
        ASSERT_TRUE(field);
        focusWindow(editor);
        const std::string start = value();
        type(field, " one");
        leave();
        const std::string first = value();
        EXPECT_EQ(first, start + " one");
        type(field, " two");
        EXPECT_EQ(value(), first + " two") << "written live";

        ASSERT_TRUE(undoCommand());
        EXPECT_EQ(value(), first) << "the span being typed is undone, not the one before";
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(redoOffered());
        leave();
        EXPECT_TRUE(redoOffered()) << "leaving the field is no step of its own";
        ASSERT_TRUE(redoCommand());
        EXPECT_EQ(value(), first + " two");
        ASSERT_TRUE(undoCommand());
        ASSERT_TRUE(undoCommand());
        EXPECT_EQ(value(), start);
        EXPECT_FALSE(modified());
        delete outside.data();
    }
}

// The field's own undo that takes what was typed back to the text of the span's start leaves the project
// as it was saved: the modified mark goes at once, while the field keeps the focus. Typing on from there and
// leaving the field is still one step, from the start text.
TEST_F(EditSpanFixture, TheFieldsOwnUndoBackToTheSavedTextClearsTheMarkAtOnce)
{
    for (const auto& [name, open, value] : textFields()) {
        SCOPED_TRACE(name);
        QWidget* field = open();
        ASSERT_TRUE(field);
        focusWindow(editor);
        model->setModifiedValue(false);
        const std::string start = value();
        type(field, "abc");
        ASSERT_NE(value(), start);
        EXPECT_TRUE(modified());
        for (int presses = 0; presses < 4 && value() != start; ++presses)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(value(), start) << "the field's own undo";
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(modified()) << "the saved text is back";

        type(field, "de");
        EXPECT_TRUE(modified());
        leave();
        EXPECT_EQ(undoSteps(), 1) << "the typing is one step";
        ASSERT_TRUE(undoCommand());
        EXPECT_EQ(value(), start);
        EXPECT_FALSE(modified());
        delete outside.data();
    }
}

// The colour text field changes the colour only once the whole text is accepted (Return, the focus
// leaving), as one step; what the user typed on the way is no colour of its own, and a text that is
// refused gives way to the colour the parameter has.
TEST_F(EditSpanFixture, ColourTextIsWrittenOnlyWhenTheWholeTextIsAccepted)
{
    const struct
    {
        const char* name;
        std::shared_ptr<MColorParameter> parameter;
        std::function<UiColorLineEdit*()> open;
    } editors[] = {
        {"wheel editor", effect->getTint(),
         [&] {
             auto* widget = editorFor<UiColorParameter>(effect->getTint());
             return widget ? widget->colorEdit() : nullptr;
         }},
        {"slider editor", effect->getShade(),
         [&] {
             auto* widget = editorFor<UiRGBColorParameter>(effect->getShade(), WRGBColorParameter::Class());
             return widget ? widget->colorEdit() : nullptr;
         }},
    };
    for (const auto& entry : editors) {
        SCOPED_TRACE(entry.name);
        const auto& parameter = entry.parameter;
        const auto& open = entry.open;
        UiColorLineEdit* edit = open();
        ASSERT_TRUE(edit);
        focusWindow(editor);
        const NCore::RGBColor before = parameter->getValue();
        int changes = 0;
        const auto counting = QObject::connect(edit, &QLineEdit::textChanged, [&] {
            ++changes;
            EXPECT_TRUE(ColorText::equal(parameter->getValue(), before)) << "nothing is written while typing";
        });
        focus(edit);
        edit->selectAll();
        QTest::keyClicks(edit, "40,50,60");
        QObject::disconnect(counting);
        EXPECT_EQ(changes, 8);
        EXPECT_EQ(undoSteps(), 0);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(ColorText::equal(parameter->getValue(), {40, 50, 60, before.alpha}));
        EXPECT_EQ(undoSteps(), 1);

        // A refused text: the field shows the colour again, unmarked, and nothing is recorded.
        edit->selectAll();
        QTest::keyClicks(edit, "40,5x,60");
        EXPECT_FALSE(edit->refusal().isEmpty());
        leave();
        EXPECT_TRUE(ColorText::equal(parameter->getValue(), {40, 50, 60, before.alpha}));
        NCore::RGBColor shown;
        EXPECT_TRUE(ColorText::read(edit->text(), shown));
        EXPECT_TRUE(ColorText::equal(shown, parameter->getValue())) << edit->text().toStdString();
        EXPECT_TRUE(edit->refusal().isEmpty());
        EXPECT_EQ(undoSteps(), 1);
        ASSERT_TRUE(undoCommand());
        EXPECT_TRUE(ColorText::equal(parameter->getValue(), before));
        EXPECT_FALSE(modified());
        delete outside.data();
    }
}

// The wheel over a combo box, a slider or a spin box of the parameter panel scrolls the panel and changes
// nothing, unless that control has the keyboard focus.
TEST_F(EditSpanFixture, TheWheelOverAControlScrollsThePanelUnlessTheControlHasTheFocus)
{
    QScrollArea panel;
    panel.setWidgetResizable(true);
    auto* runnable = qobject_cast<UiRunnableWidget*>(
        CoreUi::WObjectFactory::Singleton()->instantiateWidget(WRunnableWidget::Class(), nullptr, effect));
    ASSERT_TRUE(runnable);
    runnable->setSelectionManager(manager);
    UiParameterWidgetList* list = runnable->getParameterList();
    panel.setWidget(list);
    panel.resize(480, 220);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QScrollBar* bar = panel.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel is taller than its window";

    auto* mode = qobject_cast<UiStringChoiceComboBox*>(list->findParameterWidget("Mode"));
    auto* basics = qobject_cast<UiGroupParameterAccordion*>(list->findParameterWidget("Basics"));
    ASSERT_TRUE(mode && basics && basics->memberList());
    auto* count = qobject_cast<UiIntegerParameter*>(basics->memberList()->findParameterWidget("Count"));
    ASSERT_TRUE(count && count->slider() && count->valueBox());
    const struct
    {
        const char* name;
        QWidget* control;
        std::function<int()> shown;
    } controls[] = {
        {"combo box", mode->comboBox(), [&] { return mode->comboBox()->currentIndex(); }},
        {"slider", count->slider(), [&] { return count->slider()->value(); }},
        {"spin box", count->valueBox(), [&] { return count->valueBox()->value(); }},
    };
    auto parameters = [&] {
        return effect->getMode()->getValue() + "/" + std::to_string(effect->getCount()->getValue());
    };
    // Positive notches turn the wheel toward the user: down the panel.
    auto turn = [](QWidget* control, int notches) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
    };
    for (const auto& [name, control, shown] : controls) {
        SCOPED_TRACE(name);
        EXPECT_NE(control->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "the wheel gives no focus";
        const int steps = undoSteps();
        const int before = shown();
        const std::string values = parameters();
        bar->setValue(0);
        panel.setFocus();
        QApplication::processEvents();
        turn(control, 2);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(parameters(), values);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_GT(bar->value(), 0) << "the panel scrolled";

        control->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
        const int scrolled = bar->value();
        turn(control, -1);
        EXPECT_NE(shown(), before) << "a control with the focus takes the wheel";
        EXPECT_EQ(bar->value(), scrolled);
        panel.setFocus();
        QApplication::processEvents();
    }
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    EXPECT_FALSE(ZavrekTest::renderToPng(&panel, "parameter-panel-wheel").isEmpty());
    delete panel.takeWidget();
    delete runnable;
}

} // namespace
