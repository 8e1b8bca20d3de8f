#include "ViewFixture.h"

#include "CoreUi/WObjectFactory.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MOperation.h"
#include "ProcessUi/UiDoubleParameter.h"
#include "ProcessUi/UiFloatParameter.h"
#include "ProcessUi/UiParameterDoubleSpinBox.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WParameterWidget.h"
#include "ProcessUi/WRunnableWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace NProcess;
using namespace NReflection;

namespace EditorProbes {

#define EditorProbeEffect_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Ratio, MFloatParameter)                                                                     \
    F(C, OBJECT, Amount, MDoubleParameter)

// An effect with one parameter of each real kind, on a range wide enough for negative slider positions.
class EditorProbeEffect : public MOperation
{
    ZAVREK_CLASS(EditorProbeEffect, MOperation, EditorProbeEffect_FIELDS)

public:
    bool initialize() override
    {
        MOperation::initialize();
        setRatio(MFloatParameter::Create("Ratio", 0.5f, -10.f, 10.f, 0.01f, false));
        setAmount(MDoubleParameter::Create("Amount", 25.0, 0.0, 100.0, 0.5, false));
        setFieldProperty("Ratio", Attribute::InfoLabel, MString::Create(std::string("Ratio")));
        setFieldProperty("Amount", Attribute::InfoLabel, MString::Create(std::string("Amount")));
        return true;
    }
};

ZAVREK_DEFINE_CLASS(EditorProbeEffect, "MOperation", EditorProbeEffect_FIELDS)

} // namespace EditorProbes

namespace {

using EditorProbes::EditorProbeEffect;
using ProcessUi::UiRealParameter;

// The effect on the project's first document, and an editor of one of its parameters in a window of its
// own, bound to the project through the selection manager.
class RealParameterEditor : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        effect = EditorProbeEffect::Create();
        ASSERT_TRUE(model->assembly(0)->getDocument(0)->addOperation(effect));
    }
    void TearDown() override
    {
        delete editor.data();
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    UiRealParameter* editorFor(const std::shared_ptr<MParameter>& parameter)
    {
        auto factory = CoreUi::WObjectFactory::Singleton();
        auto type =
            factory->findWidgetType(parameter, Attribute::UIWidget, ProcessUi::WParameterWidget::Class());
        editor = qobject_cast<UiRealParameter*>(factory->instantiateWidget(type, nullptr, parameter));
        if (editor) {
            editor->setSelectionManager(manager);
            editor->show();
        }
        return editor;
    }

    // The editor's box focused in its active window, what it holds selected, and the text typed into it.
    ProcessUi::UiParameterDoubleSpinBox* typeIntoBox(UiRealParameter* widget, const QString& text)
    {
        widget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
        ProcessUi::UiParameterDoubleSpinBox* box = widget->valueBox();
        box->setFocus();
        QCoreApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, text);
        return box;
    }

    EditorProbeEffect::Shared effect;
    QPointer<UiRealParameter> editor;
};

TEST_F(RealParameterEditor, EachKindGetsItsOwnEditorShowingTheValueOnSliderAndBox)
{
    auto* ratio = editorFor(effect->getRatio());
    ASSERT_TRUE(qobject_cast<ProcessUi::UiFloatParameter*>(ratio));
    EXPECT_EQ(ratio->slider()->minimum(), -1000);
    EXPECT_EQ(ratio->slider()->maximum(), 1000);
    EXPECT_EQ(ratio->slider()->value(), 50);
    EXPECT_DOUBLE_EQ(ratio->valueBox()->value(), 0.5);
    EXPECT_EQ(ratio->valueBox()->decimals(), effect->getRatio()->getDecimalsValue());
    delete editor.data();

    auto* amount = editorFor(effect->getAmount());
    ASSERT_TRUE(qobject_cast<ProcessUi::UiDoubleParameter*>(amount));
    EXPECT_EQ(amount->slider()->value(), 2500);
    EXPECT_DOUBLE_EQ(amount->valueBox()->value(), 25.0);
}

// A drag writes every position live but leaves one undo step, from where the handle was taken to where it
// was let go; redo gives exactly the dragged value.
TEST_F(RealParameterEditor, SliderDragIsOneUndoStepAndRedoGivesTheDraggedValue)
{
    auto ratio = effect->getRatio();
    auto* widget = editorFor(ratio);
    ASSERT_TRUE(widget);
    QSlider* slider = widget->slider();
    slider->setSliderDown(true);
    slider->setValue(120);
    EXPECT_FLOAT_EQ(ratio->getValue(), 1.2f);
    slider->setValue(-337);
    EXPECT_FLOAT_EQ(ratio->getValue(), -3.37f);
    EXPECT_DOUBLE_EQ(widget->valueBox()->value(), -3.37);
    EXPECT_FALSE(canUndo()) << "nothing is recorded while the handle is held";
    slider->setSliderDown(false);

    EXPECT_EQ(undoSteps(), 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(ratio->getValue(), 0.5f);
    // The controls follow the undo, and the next edit starts there.
    EXPECT_EQ(slider->value(), 50);
    EXPECT_DOUBLE_EQ(widget->startValue(), 0.5);
    ASSERT_TRUE(redo());
    EXPECT_EQ(ratio->getValue(), static_cast<float>(-3.37));
    EXPECT_EQ(slider->value(), -337);
}

// Typing writes each keystroke live; Enter records the span as one step, and the focus leaving afterwards
// records nothing more.
TEST_F(RealParameterEditor, TypingIsOneUndoStepAndEnterThenFocusOutRecordsItOnce)
{
    auto amount = effect->getAmount();
    auto* widget = editorFor(amount);
    ASSERT_TRUE(widget);
    ProcessUi::UiParameterDoubleSpinBox* box = typeIntoBox(widget, "42.5");
    EXPECT_DOUBLE_EQ(amount->getValue(), 42.5);
    QTest::keyClick(box, Qt::Key_Return);
    widget->slider()->setFocus();
    QCoreApplication::processEvents();

    EXPECT_EQ(undoSteps(), 1);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(amount->getValue(), 25.0);
    EXPECT_DOUBLE_EQ(box->value(), 25.0);
    ASSERT_TRUE(redo());
    EXPECT_EQ(amount->getValue(), 42.5);
}

// The box's own undo that takes what was typed back to the value the typing began from leaves the project
// as it was saved, at once and with the box still focused; typing on and Enter is still one step.
TEST_F(RealParameterEditor, TheBoxsOwnUndoBackToTheStartValueClearsTheMarkAtOnce)
{
    auto amount = effect->getAmount();
    auto* widget = editorFor(amount);
    ASSERT_TRUE(widget);
    model->setModifiedValue(false);
    ProcessUi::UiParameterDoubleSpinBox* box = typeIntoBox(widget, "42.5");
    EXPECT_DOUBLE_EQ(amount->getValue(), 42.5);
    EXPECT_TRUE(model->getModifiedValue());
    for (int presses = 0; presses < 8 && amount->getValue() != 25.0; ++presses)
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_DOUBLE_EQ(amount->getValue(), 25.0) << "the box's own undo";
    EXPECT_TRUE(box->hasFocus());
    EXPECT_FALSE(model->getModifiedValue()) << "the saved value is back";

    box->selectAll();
    QTest::keyClicks(box, "30");
    EXPECT_TRUE(model->getModifiedValue());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_DOUBLE_EQ(amount->getValue(), 30.0);
}

// Keys, the wheel and clicks on the groove move the slider without the handle held: one step per move.
TEST_F(RealParameterEditor, SliderMovesWithoutTheHandleAreAStepEach)
{
    auto ratio = effect->getRatio();
    auto* widget = editorFor(ratio);
    ASSERT_TRUE(widget);
    QTest::keyClick(widget->slider(), Qt::Key_Right);
    QTest::keyClick(widget->slider(), Qt::Key_Right);
    EXPECT_FLOAT_EQ(ratio->getValue(), 0.52f);
    EXPECT_EQ(undoSteps(), 2);
    ASSERT_TRUE(undo());
    EXPECT_FLOAT_EQ(ratio->getValue(), 0.51f);
}

TEST_F(RealParameterEditor, ADisabledParameterDisablesTheEditorUntilItIsEnabledAgain)
{
    auto amount = effect->getAmount();
    auto* widget = editorFor(amount);
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isEnabled());
    amount->setIsEnabledValue(false);
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_FALSE(widget->slider()->isEnabled());
    EXPECT_FALSE(widget->valueBox()->isEnabled());
    amount->setIsEnabledValue(true);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->valueBox()->isEnabled());
}

// The slider works in hundredths, truncated toward zero; what lies beyond an int ends at its end.
TEST(RealParameterSlider, PositionsAreHundredthsTruncatedTowardZero)
{
    const struct
    {
        double value;
        int position;
    } cases[] = {
        {-0.557, -55},
        {0.999, 99},
        {0.29, 29},
        {static_cast<double>(0.01f), 1},
        {static_cast<double>(-3.37f), -337},
        {1.0, 100},
        {-10.0, -1000},
        {0.0, 0},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiRealParameter::sliderPosition(c.value), c.position) << c.value;
}

// The runnable's editors, in field order, laid out by the list: label, slider and value box on one row;
// a parameter without a slider gives its value box the slider's cell as well.
TEST_F(RealParameterEditor, RunnableWidgetListsItsParametersInFieldOrder)
{
    effect->setFieldProperty("Amount", Attribute::UINoSlider, MBoolean::Create(true));
    auto* runnable =
        qobject_cast<ProcessUi::UiRunnableWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ProcessUi::WRunnableWidget::Class(), nullptr, effect));
    ASSERT_TRUE(runnable);
    runnable->setSelectionManager(manager);
    ProcessUi::UiParameterWidgetList* list = runnable->getParameterList();
    ASSERT_EQ(list->getParameterWidgets().size(), 2);
    auto* ratio = qobject_cast<UiRealParameter*>(list->findParameterWidget("Ratio"));
    auto* amount = qobject_cast<UiRealParameter*>(list->findParameterWidget("Amount"));
    ASSERT_TRUE(ratio && amount);
    EXPECT_EQ(list->getParameterWidgets().first(), ratio);

    QGridLayout* grid = list->grid();
    auto cellOf = [grid](QWidget* widget) {
        int row = -1, column = -1, rows = 0, columns = 0;
        const int index = grid->indexOf(widget);
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rows, &columns);
        return std::vector<int>{row, column, columns};
    };
    EXPECT_EQ(cellOf(ratio->getLabel()), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(cellOf(ratio->slider()), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(cellOf(ratio->valueBox()), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(amount->slider(), nullptr);
    EXPECT_EQ(cellOf(amount->valueBox()), (std::vector<int>{1, 1, 2}));

    list->resize(420, list->sizeHint().height());
    list->show();
    EXPECT_FALSE(ZavrekTest::renderToPng(list, "parameter-list").isEmpty());
    delete runnable;
}

// Which parts of a row the list lays out, and where, as the fields ask: without a label the slider starts
// in the first column; without a value box the slider takes its column; without a slider the value box
// takes the slider's.
TEST_F(RealParameterEditor, RowsLeaveOutWhatTheFieldsAskToBeLeftOut)
{
    const struct
    {
        const char* name;
        const char* attribute;
        std::vector<int> label, slider, value; // row, column, span; -1 when not in the grid
    } cases[] = {
        {"everything", nullptr, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}},
        {"no label", Attribute::UINoLabel, {-1, -1, 0}, {0, 0, 2}, {0, 2, 1}},
        {"no value", Attribute::UINoValue, {0, 0, 1}, {0, 1, 2}, {-1, -1, 0}},
        {"no slider", Attribute::UINoSlider, {0, 0, 1}, {-1, -1, 0}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto probe = EditorProbeEffect::Create();
        if (c.attribute) {
            ASSERT_TRUE(probe->setFieldProperty("Ratio", c.attribute, MBoolean::Create(true)));
        }
        std::unique_ptr<ProcessUi::UiRunnableWidget> runnable(
            qobject_cast<ProcessUi::UiRunnableWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
                ProcessUi::WRunnableWidget::Class(), nullptr, probe)));
        ASSERT_TRUE(runnable);
        ProcessUi::UiParameterWidgetList* list = runnable->getParameterList();
        auto* ratio = qobject_cast<UiRealParameter*>(list->findParameterWidget("Ratio"));
        ASSERT_TRUE(ratio);
        QGridLayout* grid = list->grid();
        auto cellOf = [grid](QWidget* widget) {
            int row = -1, column = -1, rows = 0, columns = 0;
            const int index = widget ? grid->indexOf(widget) : -1;
            if (index >= 0)
                grid->getItemPosition(index, &row, &column, &rows, &columns);
            return std::vector<int>{row, column, columns};
        };
        EXPECT_EQ(cellOf(ratio->getLabel()), c.label);
        EXPECT_EQ(cellOf(ratio->slider()), c.slider);
        EXPECT_EQ(cellOf(ratio->valueBox()), c.value);
    }
}

// An editor of a loose operation, with no project behind it, writes its values and records nothing; an
// editor hears only of its own parameter.
TEST_F(RealParameterEditor, WithoutAProjectEditsAreWrittenButNotRecorded)
{
    auto loose = EditorProbeEffect::Create();
    auto factory = CoreUi::WObjectFactory::Singleton();
    std::unique_ptr<UiRealParameter> widget(qobject_cast<UiRealParameter*>(factory->instantiateWidget(
        factory->findWidgetType(loose->getRatio(), Attribute::UIWidget, ProcessUi::WParameterWidget::Class()),
        nullptr, loose->getRatio())));
    ASSERT_TRUE(widget);
    QSlider* slider = widget->slider();
    slider->setSliderDown(true);
    slider->setValue(-250);
    slider->setSliderDown(false);
    EXPECT_FLOAT_EQ(loose->getRatio()->getValue(), -2.5f);
    EXPECT_FALSE(canUndo());

    // A sibling's change leaves this editor's controls as they are.
    loose->getAmount()->setValue(80.0);
    EXPECT_EQ(widget->slider(), slider);
    EXPECT_EQ(slider->value(), -250);
    // Its own parameter's change reaches the controls.
    loose->getRatio()->setValue(1.25f);
    EXPECT_EQ(slider->value(), 125);
    EXPECT_DOUBLE_EQ(widget->valueBox()->value(), 1.25);
}

} // namespace
