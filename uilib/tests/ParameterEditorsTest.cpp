/*
 * Plays user edits into parameter editors built by the fixture or the widget factory, then checks
 * three things against each other: the value stored in the parameter, what the controls show, and
 * how many undo steps the project holds. An edit runs from a control into the parameter and, once
 * its span has ended, into the undo history; undo and redo run the other way, from the parameter
 * back into the controls. The tests on the fixture share one effect and one history within a test,
 * so later step counts include the steps recorded by earlier edits. Snapping, point proportions
 * and colour text are plain functions and are checked from tables without a project.
 */
#include "EditorKinds.h"

#include "Controls/AccordionPanel.h"
#include "Controls/ColorSlider.h"
#include "Controls/ExpandButton.h"
#include "Controls/HSRadialColorPicker.h"
#include "Controls/HsvColorPicker.h"
#include "CoreUi/UiTabWidget.h"
#include "ProcessUi/ColorText.h"
#include "ProcessUi/UiBooleanParameter.h"
#include "ProcessUi/UiButtonParameter.h"
#include "ProcessUi/UiColorParameter.h"
#include "ProcessUi/UiCurveChoiceParameter.h"
#include "ProcessUi/UiCurveParameter.h"
#include "ProcessUi/UiDirectoryParameter.h"
#include "ProcessUi/UiFileParameter.h"
#include "ProcessUi/UiGroupParameterAccordion.h"
#include "ProcessUi/UiGroupParameterComboBox.h"
#include "ProcessUi/UiIntegerParameter.h"
#include "ProcessUi/UiLabelParameter.h"
#include "ProcessUi/UiObjectChoiceTab.h"
#include "ProcessUi/UiParameterLineEdit.h"
#include "ProcessUi/UiParameterSpinBox.h"
#include "ProcessUi/UiParameterTextEdit.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiPositionParameter.h"
#include "ProcessUi/UiRGBColorParameter.h"
#include "ProcessUi/UiRangeParameter.h"
#include "ProcessUi/UiRectangleParameter.h"
#include "ProcessUi/UiRichTextParameter.h"
#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/UiSizeParameter.h"
#include "ProcessUi/UiStackedParameterWidgetList.h"
#include "ProcessUi/UiStringChoiceComboBox.h"
#include "ProcessUi/UiStringParameter.h"
#include "ProcessUi/UiTextParameter.h"
#include "ProcessUi/WRGBColorParameter.h"
#include "ProcessUi/WRichTextParameter.h"
#include "ProcessUi/WRunnableWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace NProcess;
using namespace ProcessUi;

namespace {

using EditorKinds::EditorFixture;

// Delivers a focus-in event straight to the widget, before returning. The widget does not really
// take the keyboard focus and its window need not be active, so tests that depend on focus leaving
// move the real focus with setFocus() instead.
void focusIn(QWidget* widget)
{
    // sendEvent() does not take ownership, so the event can live on the stack.
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Ends an entry the way a user does. Several tests call it twice in a row: the second press finds
// nothing new to record, and the step count must stay where it was.
void pressReturn(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

// The types of the editors the list makes, by parameter: the associations and the field attributes choose
// them; group members sit inside their group's editor, not in the list itself.
TEST_F(EditorFixture, TheListGivesEveryKindItsEditorAndPutsMembersIntoTheirGroups)
{
    // The widget is made without a parent, so the test owns it and deletes it at the end. The cast
    // gives null if the factory picks another kind of widget, which the assertion below catches.
    auto* runnable = qobject_cast<UiRunnableWidget*>(
        CoreUi::WObjectFactory::Singleton()->instantiateWidget(WRunnableWidget::Class(), nullptr, effect));
    ASSERT_TRUE(runnable);
    runnable->setSelectionManager(manager);
    UiParameterWidgetList* list = runnable->getParameterList();
    // Pairs a field name with the meta object of the editor class expected for it. Fields that sit
    // inside a group are left out and looked up through their group further down.
    const std::pair<const char*, const QMetaObject*> expected[] = {
        {"Basics", &UiGroupParameterAccordion::staticMetaObject},
        {"Push", &UiButtonParameter::staticMetaObject},
        {"Title", &UiStringParameter::staticMetaObject},
        {"Mode", &UiStringChoiceComboBox::staticMetaObject},
        {"Pages", &UiGroupParameterComboBox::staticMetaObject},
        {"Shape", &UiObjectChoiceTab::staticMetaObject},
        {"Tint", &UiColorParameter::staticMetaObject},
        {"Shade", &UiRGBColorParameter::staticMetaObject},
        {"Note", &UiTextParameter::staticMetaObject},
        {"Story", &UiRichTextParameter::staticMetaObject},
        {"Offset", &UiPositionParameter::staticMetaObject},
        {"Extent", &UiSizeParameter::staticMetaObject},
        {"Input", &UiFileParameter::staticMetaObject},
        {"Folder", &UiDirectoryParameter::staticMetaObject},
        {"Span", &UiRangeParameter::staticMetaObject},
        {"Crop", &UiRectangleParameter::staticMetaObject},
        {"Tone", &UiCurveParameter::staticMetaObject},
        {"Channels", &UiCurveChoiceParameter::staticMetaObject},
        {"Caption", &UiLabelParameter::staticMetaObject},
    };
    for (const auto& [name, type] : expected) {
        UiParameterWidget* found = list->findParameterWidget(name);
        ASSERT_TRUE(found) << name;
        // Comparing class names demands the exact class. A qobject_cast would also accept a
        // subclass, so an editor derived from the expected one would slip through.
        EXPECT_STREQ(found->metaObject()->className(), type->className()) << name;
    }
    // The loop above proves that the expected editors are there; the size proves that there are no
    // others. A new field on the effect that gets its own row needs a new line in the table.
    EXPECT_EQ(list->getParameterWidgets().size(), int(std::size(expected)));
    // The lookup does not descend into groups: a member is reached through its group's own list,
    // as done next for "Count" and "Flag".
    EXPECT_EQ(list->findParameterWidget("Count"), nullptr);

    auto* basics = qobject_cast<UiGroupParameterAccordion*>(list->findParameterWidget("Basics"));
    ASSERT_TRUE(basics && basics->memberList());
    EXPECT_TRUE(qobject_cast<UiIntegerParameter*>(basics->memberList()->findParameterWidget("Count")));
    EXPECT_TRUE(qobject_cast<UiBooleanParameter*>(basics->memberList()->findParameterWidget("Flag")));
    auto* pages = qobject_cast<UiGroupParameterComboBox*>(list->findParameterWidget("Pages"));
    ASSERT_TRUE(pages && pages->pages());
    // The group shown as a combo box keeps a stack of pages, and the number of combo entries has
    // to match it: one page, one entry.
    ASSERT_EQ(pages->pages()->getParameterWidgets().size(), 1);
    EXPECT_EQ(pages->comboBox()->count(), 1);

    // Folding a section is a matter of the view: no undo step.
    const int steps = undoSteps();
    // Just the press is sent, with no release, so the checks after it rely on the button acting on
    // the press.
    QTest::mousePress(basics->panel()->getExpandButton(), Qt::LeftButton);
    EXPECT_FALSE(effect->getBasics()->getIsExpandedValue());
    EXPECT_EQ(undoSteps(), steps);

    list->resize(460, list->sizeHint().height());
    list->show();
    // Lets pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_FALSE(ZavrekTest::renderToPng(list, "parameter-editors").isEmpty());

    // The colour sections open in place, below their rows.
    auto* tint = qobject_cast<UiColorParameter*>(list->findParameterWidget("Tint"));
    auto* shade = qobject_cast<UiRGBColorParameter*>(list->findParameterWidget("Shade"));
    ASSERT_TRUE(tint && shade);
    QTest::mousePress(tint->panel()->getExpandButton(), Qt::LeftButton);
    QTest::mousePress(shade->colorPanel()->getExpandButton(), Qt::LeftButton);
    EXPECT_TRUE(effect->getTint()->getIsExpandedValue());
    // The height is asked for again because the opened sections need more room than the size hint
    // used for the first picture.
    list->resize(460, list->sizeHint().height());
    QApplication::processEvents();
    // isVisibleTo() asks about visibility relative to the list, so the answer does not depend on
    // the state of the window around it.
    EXPECT_TRUE(tint->picker()->isVisibleTo(list));
    EXPECT_FALSE(ZavrekTest::renderToPng(list, "parameter-editors-open").isEmpty());
    delete runnable;
}

// The cases fix the order of the work: first cut to a multiple, then hold inside the limits. 120
// by 10 with a maximum of 95 stays 120 and is then held at 95; limiting first would give 95 and
// then 90. In the same way 4 by 5 becomes 0 and is lifted to the minimum 3, so a result at a limit
// need not be a multiple. An increment of zero or below leaves the value uncut, which also keeps
// the division from being reached with zero.
TEST(IntegerSnap, MultiplesOfTheIncrementTowardZeroInsideTheLimits)
{
    struct Case
    {
        int32_t value, increment, minimum, maximum, snapped;
    };
    const Case cases[] = {
        {17, 5, 0, 100, 15},  {-17, 5, -100, 100, -15}, {17, 0, 0, 100, 17},
        {17, -3, 0, 100, 17}, {4, 5, 3, 100, 3},        {99, 10, 0, 95, 90},
        {120, 10, 0, 95, 95}, {7, 1, 0, 5, 5},          {INT32_MIN, 0, INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiIntegerParameter::snap(c.value, c.increment, c.minimum, c.maximum), c.snapped)
            << c.value << " by " << c.increment;
}

// The parameter starts at 10. The drag is one span from 10 to 45 and the box entry another from 45
// to 72, which is why the undos at the end stop at 45 and then at 10, and never at the 30 passed
// on the way.
TEST_F(EditorFixture, IntegerSliderDragAndBoxEntryAreOneUndoStepEach)
{
    auto count = effect->getCount();
    auto* widget = editorFor<UiIntegerParameter>(count);
    ASSERT_TRUE(widget && widget->slider() && widget->valueBox());
    EXPECT_EQ(widget->slider()->singleStep(), 5);
    QSlider* slider = widget->slider();
    // From here until the handle is let go, moves are written to the parameter but not recorded.
    slider->setSliderDown(true);
    slider->setValue(33);
    // With an increment of 5, position 33 is cut to 30, and 47 below to 45.
    EXPECT_EQ(count->getValue(), 30) << "snapped to the increment";
    slider->setValue(47);
    // The box shows the snapped value that was stored, not the raw position 47 of the slider.
    EXPECT_EQ(widget->valueBox()->value(), 45);
    EXPECT_FALSE(canUndo());
    slider->setSliderDown(false);
    EXPECT_EQ(undoSteps(), 1);

    focusIn(widget->valueBox());
    // 72 is not a multiple of 5 and is still stored as 72 below: snapping applies to slider moves,
    // not to what is entered in the box.
    widget->valueBox()->setValue(72);
    EXPECT_EQ(count->getValue(), 45) << "the box writes when its entry ends";
    pressReturn(widget->valueBox());
    EXPECT_EQ(count->getValue(), 72);
    pressReturn(widget->valueBox());
    EXPECT_EQ(undoSteps(), 2) << "a second Return records nothing";

    ASSERT_TRUE(undo());
    EXPECT_EQ(count->getValue(), 45);
    EXPECT_EQ(widget->valueBox()->value(), 45);
    // Both controls have to follow the undo, not just the one that made the edit.
    EXPECT_EQ(widget->slider()->value(), 45);
    ASSERT_TRUE(undo());
    EXPECT_EQ(count->getValue(), 10);
    ASSERT_TRUE(redo());
    EXPECT_EQ(count->getValue(), 45);
}

TEST_F(EditorFixture, IntegerWithoutAnIncrementStepsByOne)
{
    // This parameter is made on its own and is not a field of the effect. Its last argument, the
    // increment, is 0, and both controls must fall back to a step of 1.
    auto free = MIntegerParameter::Create("Free", 4, 0, 9, 0);
    auto* widget = editorFor<UiIntegerParameter>(free);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->slider()->singleStep(), 1);
    EXPECT_EQ(widget->valueBox()->singleStep(), 1);
    // The handle is not held here, so the move is complete in itself and goes through the snapping
    // with an increment of 0.
    widget->slider()->setValue(7);
    EXPECT_EQ(free->getValue(), 7) << "a move without the handle held writes, and it does not divide by zero";
}

// Three simple editors in a row. The check box and the button write to their parameters, while the
// label is tested in the other direction: the parameter is changed in code and the text must
// follow.
TEST_F(EditorFixture, BooleanButtonAndLabelShowAndSetTheirValues)
{
    auto flag = effect->getFlag();
    auto* check = editorFor<UiBooleanParameter>(flag);
    ASSERT_TRUE(check && check->checkBox());
    EXPECT_EQ(check->checkBox()->text(), "Enabled");
    check->checkBox()->click();
    EXPECT_TRUE(flag->getValue());
    EXPECT_EQ(undoSteps(), 1);
    ASSERT_TRUE(undo());
    // The undo changes the parameter, and the check box has to take its state from there.
    EXPECT_FALSE(check->checkBox()->isChecked());

    auto push = effect->getPush();
    auto* button = editorFor<UiButtonParameter>(push);
    ASSERT_TRUE(button && button->button());
    EXPECT_EQ(button->button()->text(), "Run");
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_TRUE(push->getValue());

    auto caption = effect->getCaption();
    auto* label = editorFor<UiLabelParameter>(caption);
    ASSERT_TRUE(label && label->valueLabel());
    EXPECT_EQ(label->valueLabel()->text(), "Read me");
    caption->setValue(std::string("Changed"));
    EXPECT_EQ(label->valueLabel()->text(), "Changed");
}

TEST_F(EditorFixture, StringTypingWritesLiveAndEachEntryIsOneStep)
{
    auto title = effect->getTitle();
    auto* widget = editorFor<UiStringParameter>(title);
    ASSERT_TRUE(widget && widget->lineEdit());
    QLineEdit* edit = widget->lineEdit();
    EXPECT_EQ(edit->text(), "hello");
    // Marks the start of the entry. The undo further down must come back to the text held at this
    // moment, "hello", and not to a state between two keystrokes.
    focusIn(edit);
    // Passing false moves the cursor to the end without selecting, so the typed text is appended
    // to "hello" instead of replacing it.
    edit->end(false);
    QTest::keyClicks(edit, " world");
    EXPECT_EQ(title->getValue(), "hello world");
    // The parameter already holds the full text, but the step is not recorded until the entry ends
    // with Return.
    EXPECT_FALSE(canUndo());
    pressReturn(edit);
    pressReturn(edit);
    EXPECT_EQ(undoSteps(), 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(title->getValue(), "hello");
    EXPECT_EQ(edit->text(), "hello");
    ASSERT_TRUE(redo());
    EXPECT_EQ(edit->text(), "hello world");
}

// Choosing has no span to wait for: a changed index is a finished edit and is recorded at once,
// both for the combo box and for the tabs.
TEST_F(EditorFixture, ChoicesAreOneStepEachAndFollowUndo)
{
    auto mode = effect->getMode();
    auto* combo = editorFor<UiStringChoiceComboBox>(mode);
    ASSERT_TRUE(combo && combo->comboBox());
    ASSERT_EQ(combo->comboBox()->count(), 3);
    EXPECT_EQ(combo->comboBox()->currentIndex(), 1);
    // Setting the index from code emits the same change signal as a choice by the user, so the
    // editor sees an ordinary edit.
    combo->comboBox()->setCurrentIndex(2);
    EXPECT_EQ(mode->getValue(), "Three");
    EXPECT_EQ(undoSteps(), 1);
    ASSERT_TRUE(undo());
    // The undo moves the combo box back, which is again a change of index. It must not be recorded
    // as a new choice; the count of one step after the tab change below would show it.
    EXPECT_EQ(combo->comboBox()->currentIndex(), 1);

    auto shape = effect->getShape();
    auto* tabs = editorFor<UiObjectChoiceTab>(shape);
    ASSERT_TRUE(tabs && tabs->tabWidget());
    // The editor's tab control wraps the Qt one, so the inner widget is searched for among its
    // children.
    QTabWidget* tabWidget = tabs->tabWidget()->findChild<QTabWidget*>();
    ASSERT_TRUE(tabWidget);
    ASSERT_EQ(tabWidget->count(), 2);
    EXPECT_EQ(tabWidget->tabText(1), "Square");
    tabWidget->setCurrentIndex(1);
    EXPECT_EQ(shape->getCurrentIndex(), 1u);
    EXPECT_EQ(undoSteps(), 1) << "the undone step is gone, the tab is the one step";
    ASSERT_TRUE(undo());
    EXPECT_EQ(tabWidget->currentIndex(), 0);
}

// The missing component is the entered value times the stored ratio: with 200 by 100 stored, 300
// for the first gives 300 * 100 / 200 = 150, and 50 for the second gives 50 * 200 / 100 = 100. A
// stored zero in the entered component leaves nothing to divide by and gives no result, but a zero
// in the other one does: 200 by 0 yields 0. A NaN is refused, and so is a ratio that overflows, as
// 1e300 / 1e-300 does.
TEST(PointProportion, TheOtherComponentKeepsTheStoredShapeUnlessThereIsNone)
{
    struct Case
    {
        NCore::Point2D stored;
        bool fromFirst;
        double value;
        bool gives;
        double other;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{200, 100}, true, 300, true, 150}, {{200, 100}, false, 50, true, 100},
        {{0, 100}, true, 10, false, 0},     {{0, 0}, false, 10, false, 0},
        {{200, 0}, false, 10, false, 0},    {{200, 0}, true, 10, true, 0},
        {{nan, 5}, true, 10, false, 0},     {{1e-300, 1e300}, true, 2, false, 0},
    };
    for (const Case& c : cases) {
        double other = -1;
        EXPECT_EQ(UiPointParameter::proportional(c.stored, c.fromFirst, c.value, other), c.gives)
            << c.stored.x << "," << c.stored.y << " from " << (c.fromFirst ? "first" : "second");
        // The result is compared just where one is given. What a refusal leaves in the output is
        // not fixed by this test, so callers have to look at the return value first.
        if (c.gives) {
            EXPECT_DOUBLE_EQ(other, c.other);
        }
    }
}

TEST_F(EditorFixture, SizeSwitchesUnitsKeepsItsAspectAndWritesOneStepPerEntry)
{
    auto extent = effect->getExtent();
    auto* widget = editorFor<UiSizeParameter>(extent);
    ASSERT_TRUE(widget && widget->percentileButton() && widget->ratioButton());
    EXPECT_DOUBLE_EQ(widget->firstBox()->value(), 50);
    EXPECT_DOUBLE_EQ(widget->secondBox()->value(), 50);

    // Switching the unit refills both boxes from 50 and 50 to the absolute size, 2000 by 1500,
    // which the proportions below start from.
    widget->percentileButton()->click();
    EXPECT_FALSE(extent->getIsPercentileValue());
    EXPECT_DOUBLE_EQ(widget->firstBox()->value(), 2000);
    EXPECT_DOUBLE_EQ(widget->secondBox()->value(), 1500);

    widget->ratioButton()->click();
    ASSERT_TRUE(extent->getIsRatioValue());
    // Counted after the two buttons were clicked, so the check below measures the entry alone,
    // whether or not the clicks left steps of their own.
    const int toggles = undoSteps();
    // The second box follows at once, before Return: 3000 * 1500 / 2000 = 2250.
    widget->firstBox()->setValue(3000);
    EXPECT_DOUBLE_EQ(widget->secondBox()->value(), 2250) << "the lock keeps 4:3";
    pressReturn(widget->firstBox());
    EXPECT_DOUBLE_EQ(extent->getAbsoluteValue().x, 3000);
    EXPECT_DOUBLE_EQ(extent->getAbsoluteValue().y, 2250);
    // Width and height were both changed, yet they are stored as one value and undone together.
    EXPECT_EQ(undoSteps(), toggles + 1);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(widget->firstBox()->value(), 2000);

    // A stored width of 0 gives no proportion: the other box is left alone.
    extent->setAbsoluteValue(NCore::Point2D{0, 1500});
    widget->secondBox()->setValue(900);
    EXPECT_DOUBLE_EQ(widget->firstBox()->value(), 0);
}

// Three editors write into the same history one after the other, so the expected counts run 1, 2,
// 3 and the undo at the end takes back the range entry first.
TEST_F(EditorFixture, PositionRectangleAndRangeWriteOneStepPerEntry)
{
    auto offset = effect->getOffset();
    auto* position = editorFor<UiPositionParameter>(offset);
    ASSERT_TRUE(position && position->firstBox());
    // The button that locks the aspect belongs to the size editor; a position has none, so code
    // working on either must allow for null.
    EXPECT_EQ(position->ratioButton(), nullptr);
    position->firstBox()->setValue(12);
    pressReturn(position->firstBox());
    pressReturn(position->firstBox());
    EXPECT_DOUBLE_EQ(offset->getValue().x, 12);
    EXPECT_EQ(undoSteps(), 1);

    auto crop = effect->getCrop();
    auto* rectangle = editorFor<UiRectangleParameter>(crop);
    ASSERT_TRUE(rectangle && rectangle->leftBox());
    EXPECT_DOUBLE_EQ(rectangle->bottomBox()->value(), 220);
    rectangle->rightBox()->setValue(300);
    pressReturn(rectangle->rightBox());
    // The number entered in the right box is found unchanged in the width member of the stored
    // rectangle.
    EXPECT_DOUBLE_EQ(crop->getValue().width, 300) << "the right edge";
    EXPECT_EQ(undoSteps(), 2);

    auto span = effect->getSpan();
    auto* range = editorFor<UiRangeParameter>(span);
    ASSERT_TRUE(range && range->fromBox());
    // The end is moved from 20 down to 5, below the start. The start is pulled along to 5, so the
    // range never shows its ends in reverse order, and one Return stores both.
    range->toBox()->setValue(5);
    EXPECT_DOUBLE_EQ(range->fromBox()->value(), 5) << "the start follows an end moved below it";
    pressReturn(range->toBox());
    EXPECT_DOUBLE_EQ(span->getValue().x, 5);
    EXPECT_DOUBLE_EQ(span->getValue().y, 5);
    EXPECT_EQ(undoSteps(), 3);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(range->toBox()->value(), 20);
    // Undoing the range must leave the earlier rectangle entry alone.
    EXPECT_DOUBLE_EQ(rectangle ? crop->getValue().width : 0, 300);
}

// Fields are split at commas. A field that is empty or absent keeps the component passed in, and a
// fifth is ignored. Numbers are not limited to 0 to 255: -0.5 and 300 are read as they stand. The
// hexadecimal form needs exactly six digits after the sign, and its pairs become the components:
// in #00FF8a the last pair is 8 * 16 + 10 = 138. With several bad fields the reason names the
// first, as "x,20,,y" shows.
TEST(ColorTextForm, ReadsTrimmedFieldsKeepsWhatIsMissingAndRefusesWhatIsNoColourSayingWhy)
{
    struct Case
    {
        const char* text;
        bool reads;
        NCore::RGBColor color;
        // A part of the reason a refused text is given.
        const char* reason;
    };
    // Four different components, so that one that was kept can be told apart from one that was
    // written or reset.
    const NCore::RGBColor given{1, 2, 3, 4};
    const Case cases[] = {
        {"10, 20 ,30,40", true, {10, 20, 30, 40}, ""},
        {" 10.5,20.25", true, {10.5, 20.25, 3, 4}, ""},
        {"-0.5, ,,300", true, {-0.5, 2, 3, 300}, ""},
        {"1,2,3,4,5", true, {1, 2, 3, 4}, ""},
        {"", true, {1, 2, 3, 4}, ""},
        {"\"7\",8,9,10", true, {7, 8, 9, 10}, ""},
        // The form colour pickers and style sheets write; alpha stays.
        {"#ff0000", true, {255, 0, 0, 4}, ""},
        {" #00FF8a ", true, {0, 255, 138, 4}, ""},
        {"#ff00", false, given, "#rrggbb"},
        {"#ff00001", false, given, "#rrggbb"},
        {"#gg0000", false, given, "#rrggbb"},
        {"#f80", false, given, "#rrggbb"},
        {"#red000", false, given, "#rrggbb"},
        {"# ff000", false, given, "#rrggbb"},
        {"ff0000", false, given, "\"ff0000\" is not a number"},
        {"x,20,,y", false, given, "\"x\" is not a number"},
        {"1e999", false, given, "\"1e999\" is not a number"},
        // A component that is no finite number is never stored.
        {"nan,0,0,255", false, given, "\"nan\" is not a finite number"},
        {"1,-inf", false, given, "\"-inf\" is not a finite number"},
        {"1,2,3,infinity", false, given, "\"infinity\" is not a finite number"},
        {"12,\\q", false, given, "backslash"},
    };
    for (const Case& c : cases) {
        NCore::RGBColor color = given;
        QString reason;
        EXPECT_EQ(ColorText::read(QString::fromUtf8(c.text), color, &reason), c.reads) << c.text;
        // In the refused cases the expected colour is the given one: a text that fails in a later
        // field, such as "1,-inf", must not leave its earlier fields behind.
        EXPECT_TRUE(ColorText::equal(color, c.color)) << c.text;
        EXPECT_EQ(reason.isEmpty(), c.reads) << c.text;
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << c.text << ": " << reason.toStdString();
    }
    NCore::RGBColor back = given;
    // What is formatted has to read back as the same colour, including the fraction in 128.5. The
    // reason is an optional argument and is left out here.
    ASSERT_TRUE(ColorText::read(ColorText::format({255, 128.5, 0, 255}), back));
    EXPECT_TRUE(ColorText::equal(back, {255, 128.5, 0, 255}));
}

// Takes one parameter through three ways of editing. The counts build on each other: the text is
// step 1, the wheel step 2 and the dropper step 3, with an undo and a redo of the text in between.
TEST_F(EditorFixture, ColourTextWheelAndDropperEditsAreOneStepEachHoldingWhatWasSet)
{
    auto tint = effect->getTint();
    auto* widget = editorFor<UiColorParameter>(tint);
    ASSERT_TRUE(widget && widget->colorEdit() && widget->picker() && widget->eyeDropper());
    QLineEdit* edit = widget->colorEdit();

    focusIn(edit);
    edit->setText("10.5, 20, 30, 128");
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {255, 0, 0, 255})) << "written once the text is accepted";
    pressReturn(edit);
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {10.5, 20, 30, 128}));
    pressReturn(edit);
    EXPECT_EQ(undoSteps(), 1) << "a second Return records nothing";

    // Text that cannot be read writes nothing and throws nothing.
    focusIn(edit);
    // The field now holds text that differs from the stored colour, and Return below still records
    // nothing, because a refused text is not an edit.
    edit->setText("12,\\q");
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {10.5, 20, 30, 128}));
    pressReturn(edit);
    EXPECT_EQ(undoSteps(), 1);

    ASSERT_TRUE(undo());
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {255, 0, 0, 255}));
    ASSERT_TRUE(redo());
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {10.5, 20, 30, 128})) << "redo keeps alpha and fractions";

    // A press and a drag on the wheel are one step.
    widget->panel()->getExpandButton()->click();
    // The section has to be shown and laid out before the centre of the wheel is taken, since the
    // mouse positions are computed from it.
    QApplication::processEvents();
    HSRadialColorPicker* wheel = widget->picker()->wheel();
    const QPoint centre = wheel->centre();
    QTest::mousePress(wheel, Qt::LeftButton, {}, centre + QPoint(20, 0));
    // Built by hand so that it carries the state of a drag: a move has no button of its own, hence
    // NoButton, while the left button is listed among those held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(40, 0)),
                     wheel->mapToGlobal(centre + QPoint(40, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(wheel, &move);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, centre + QPoint(40, 0));
    const NCore::RGBColor picked = tint->getValue();
    // The exact colour is left open; to the right of the centre it is enough that red outweighs
    // blue.
    EXPECT_GT(picked.red, picked.blue);
    EXPECT_EQ(undoSteps(), 2);

    // The eye dropper's samples and its release are one step too.
    widget->colorEyeDroppperChanging(qRgb(1, 2, 3));
    widget->colorEyeDroppperChanging(qRgb(4, 5, 6));
    widget->colorEyeDroppperChanged(qRgb(7, 8, 9));
    // qRgb() makes an opaque colour, which is where the alpha of 255 comes from.
    EXPECT_TRUE(ColorText::equal(tint->getValue(), {7, 8, 9, 255}));
    EXPECT_EQ(undoSteps(), 3);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(ColorText::equal(tint->getValue(), picked));
    // The stored colour can hold fractions while the picker's packed colour has whole components,
    // so the expected ones are truncated first. rgb() drops the alpha, hence 255.
    EXPECT_TRUE(
        ColorText::equal(ProcessUi::UiColorEditor::colorOf(widget->picker()->getColor().rgb()),
                         {std::trunc(picked.red), std::trunc(picked.green), std::trunc(picked.blue), 255}));
    EXPECT_FALSE(ZavrekTest::renderToPng(widget, "colour-editor").isEmpty());
}

// Both colour editors' text fields write nothing for a text that is no colour, and say why beside the
// field until the text reads again.
TEST_F(EditorFixture, ColourTextThatIsNoColourIsRefusedWithItsReason)
{
    // The editors are given as functions, so the second one is not built until the first has been
    // through the whole sequence.
    const struct
    {
        std::shared_ptr<NProcess::MColorParameter> parameter;
        std::function<ProcessUi::UiColorLineEdit*()> open;
    } editors[] = {
        {effect->getTint(),
         [&] {
             auto* widget = editorFor<UiColorParameter>(effect->getTint());
             return widget ? widget->colorEdit() : nullptr;
         }},
        {effect->getShade(),
         [&] {
             // Tint and Shade have the same parameter type, so the widget type is named here to
             // get the editor with the three sliders.
             auto* widget = editorFor<UiRGBColorParameter>(effect->getShade(), WRGBColorParameter::Class());
             return widget ? widget->colorEdit() : nullptr;
         }},
    };
    for (const auto& editorOf : editors) {
        struct
        {
            std::shared_ptr<NProcess::MColorParameter> parameter;
            ProcessUi::UiColorLineEdit* edit;
        } e{editorOf.parameter, editorOf.open()};
        ASSERT_TRUE(e.edit);
        // Differs between the two parameters. It is the colour that must survive the refused texts
        // and come back with the undo at the end.
        const NCore::RGBColor before = e.parameter->getValue();
        focusIn(e.edit);
        e.edit->setText("nan,0,0,255");
        EXPECT_TRUE(ColorText::equal(e.parameter->getValue(), before)) << "nothing is written";
        EXPECT_TRUE(e.edit->refusal().contains("\"nan\" is not a finite number"))
            << e.edit->refusal().toStdString();
        EXPECT_EQ(e.edit->toolTip(), e.edit->refusal());
        // The mark is a text colour other than the application's default; once the text reads
        // again the two must be equal.
        EXPECT_NE(e.edit->palette().color(QPalette::Text), QPalette().color(QPalette::Text)) << "marked";
        EXPECT_FALSE(ZavrekTest::renderToPng(e.edit->window(), "colour-text-refused").isEmpty());
        // One refused text follows another without a readable one between them, and the reason
        // must still be there.
        e.edit->setText("inf,0,0,255");
        EXPECT_TRUE(ColorText::equal(e.parameter->getValue(), before));
        EXPECT_FALSE(e.edit->refusal().isEmpty());

        // The hexadecimal form is a colour.
        e.edit->setText("#ff8000");
        // The reason and the mark go away as soon as the text reads, before Return stores
        // anything.
        EXPECT_TRUE(e.edit->refusal().isEmpty());
        EXPECT_TRUE(e.edit->toolTip().isEmpty());
        EXPECT_EQ(e.edit->palette().color(QPalette::Text), QPalette().color(QPalette::Text));
        pressReturn(e.edit);
        // The digits 80 are 128. The hexadecimal form has no alpha, so the stored 255 stays.
        EXPECT_TRUE(ColorText::equal(e.parameter->getValue(), {255, 128, 0, 255}));

        // A refused text left behind is replaced, unmarked, when the parameter's colour is shown again.
        focusIn(e.edit);
        e.edit->setText("#12");
        EXPECT_TRUE(e.edit->refusal().contains("#rrggbb"));
        pressReturn(e.edit);
        // Return on "#12" recorded nothing, so this undo takes back the step of "#ff8000" and the
        // field is filled again from the parameter.
        ASSERT_TRUE(undo());
        EXPECT_TRUE(ColorText::equal(e.parameter->getValue(), before));
        EXPECT_TRUE(e.edit->refusal().isEmpty()) << e.edit->text().toStdString();
        // Reading the field back shows that it holds the restored colour in a readable form and
        // not the refused text.
        NCore::RGBColor shown;
        EXPECT_TRUE(ColorText::read(e.edit->text(), shown));
        EXPECT_TRUE(ColorText::equal(shown, before));
    }
}

// Starts from 0, 128, 255 and makes three edits: a single slider step, a slider drag and a text
// entry. The three undos at the end walk back through them in reverse order.
TEST_F(EditorFixture, RgbSlidersAndTextWriteTheirChannelsOneStepPerEdit)
{
    auto shade = effect->getShade();
    auto* widget = editorFor<UiRGBColorParameter>(shade, WRGBColorParameter::Class());
    ASSERT_TRUE(widget && widget->redSlider() && widget->colorEdit());
    EXPECT_EQ(widget->blueSlider()->value(), 255);
    EXPECT_EQ(widget->greenSlider()->value(), 128);
    // A step of a slider (by key or click) is one undo step; a drag from press to release is one.
    widget->redSlider()->setValue(200);
    // One slider writes its own channel and leaves the other two and the alpha as they were.
    EXPECT_TRUE(ColorText::equal(shade->getValue(), {200, 128, 255, 255}));
    EXPECT_TRUE(widget->colorEdit()->text().startsWith("200")) << widget->colorEdit()->text().toStdString();
    EXPECT_EQ(undoSteps(), 1);
    ColorSlider* green = widget->greenSlider();
    green->setSliderDown(true);
    // The drag is played with both the slider's state and its signals. The values 10 and 20 are
    // set in between, and they count as one step from 128 to 20.
    emit green->sliderPressed();
    green->setValue(10);
    green->setValue(20);
    green->setSliderDown(false);
    emit green->sliderReleased();
    EXPECT_TRUE(ColorText::equal(shade->getValue(), {200, 20, 255, 255}));
    EXPECT_EQ(undoSteps(), 2);

    // The text, from focus-in to its end, is one step; a second Return records nothing.
    focusIn(widget->colorEdit());
    widget->colorEdit()->setText("1,2");
    // The second text replaces the first within the same entry, so just 1, 2, 3 is stored. The
    // alpha is not in the text and stays at 255.
    widget->colorEdit()->setText("1,2,3");
    pressReturn(widget->colorEdit());
    EXPECT_EQ(widget->redSlider()->value(), 1);
    EXPECT_EQ(widget->blueSlider()->value(), 3);
    pressReturn(widget->colorEdit());
    EXPECT_EQ(undoSteps(), 3);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(ColorText::equal(shade->getValue(), {200, 20, 255, 255}));
    // The sliders follow the undo of a text entry too: blue goes from 3 back to 255.
    EXPECT_EQ(widget->blueSlider()->value(), 255);
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_TRUE(ColorText::equal(shade->getValue(), {0, 128, 255, 255}));
    ASSERT_TRUE(redo());
    EXPECT_EQ(widget->redSlider()->value(), 200);
    widget->colorPanel()->getExpandButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(ZavrekTest::renderToPng(widget, "rgb-colour-editor").isEmpty());
}

// The plain editor takes markup as ordinary characters in both directions: what is stored appears
// literally in the box, and what is in the box is stored unchanged. The rich editor is then
// checked for its undo steps.
TEST_F(EditorFixture, PlainTextKeepsTagsAsTextAndRichTextRecordsOneStepPerFocus)
{
    auto note = effect->getNote();
    auto* plain = editorFor<UiTextParameter>(note);
    ASSERT_TRUE(plain && plain->textEdit());
    note->setValue(std::string("<b>bold</b> & more"));
    EXPECT_EQ(plain->textEdit()->toPlainText(), "<b>bold</b> & more");
    plain->textEdit()->setPlainText("a <i>b</i>");
    EXPECT_EQ(note->getValue(), "a <i>b</i>");

    auto story = effect->getStory();
    auto* rich = editorFor<UiRichTextParameter>(story, WRichTextParameter::Class());
    ASSERT_TRUE(rich && rich->textArea());
    EXPECT_EQ(rich->textArea()->toPlainText(), "story");
    // Gives the focus a place to go inside the same window. It is a child of the editor but lives
    // on the stack, so it must be destroyed before the editor is; otherwise the parent would
    // delete it.
    QLineEdit outside(rich);
    outside.show();
    // This test moves the real focus, which needs an active window, unlike the bare event sent by
    // focusIn().
    rich->activateWindow();
    rich->textArea()->setFocus();
    QApplication::processEvents();
    rich->textArea()->moveCursor(QTextCursor::End);
    rich->textArea()->insertPlainText(" told");
    // Looks for the words inside the value instead of comparing the whole, since stored rich text
    // can carry markup around them.
    EXPECT_TRUE(QString::fromStdString(story->getValue()).contains("story told"));
    outside.setFocus();
    QApplication::processEvents();
    // The one step is the rich editor's. The text set in the plain box earlier, without focus, has
    // added none.
    EXPECT_EQ(undoSteps(), 1);
    rich->textArea()->setFocus();
    outside.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1) << "entering and leaving without an edit records nothing";
    ASSERT_TRUE(undo());
    EXPECT_EQ(rich->textArea()->toPlainText(), "story");
}

// What is typed into the plain box while it keeps the focus is one undo step, as in every other editor:
// undo and redo of the steps before it never lose a text that was typed.
TEST_F(EditorFixture, PlainTextTypingIsOneStepPerFocus)
{
    auto note = effect->getNote();
    auto* plain = editorFor<UiTextParameter>(note);
    ASSERT_TRUE(plain && plain->textEdit());
    QTextEdit* box = plain->textEdit();
    // As a child of the editor it shares its window, so moving the focus here ends the typing
    // without deactivating the window.
    QLineEdit outside(plain);
    outside.show();
    plain->activateWindow();
    // Plays one complete span: enter the box, append the text, leave again. The cursor is sent to
    // the end each time because an undo or redo in between refills the box. The events are
    // processed after both focus changes so that the editor has seen them before the caller counts
    // steps.
    auto typeSpan = [&](const QString& text) {
        box->setFocus();
        QApplication::processEvents();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, text);
        outside.setFocus();
        QApplication::processEvents();
    };
    // The first span is written out instead of using the helper, because the checks have to fall
    // between the typing and the loss of focus.
    box->setFocus();
    QApplication::processEvents();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " one");
    EXPECT_EQ(note->getValue(), "plain one") << "written live";
    EXPECT_FALSE(canUndo()) << "the span ends when the focus leaves";
    outside.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1);
    box->setFocus();
    outside.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1) << "entering and leaving without an edit records nothing";
    typeSpan(" two");
    EXPECT_EQ(undoSteps(), 2);

    ASSERT_TRUE(undo());
    EXPECT_EQ(note->getValue(), "plain one");
    EXPECT_EQ(box->toPlainText(), "plain one");
    ASSERT_TRUE(undo());
    EXPECT_EQ(note->getValue(), "plain");
    // Both spans come back in order, in the parameter as well as in the box, so the text typed in
    // the second one is not lost.
    ASSERT_TRUE(redo());
    ASSERT_TRUE(redo());
    EXPECT_EQ(note->getValue(), "plain one two");
    EXPECT_EQ(box->toPlainText(), "plain one two");
    // A span after an undo is a new step that takes the place of the undone one.
    ASSERT_TRUE(undo());
    typeSpan("!");
    EXPECT_EQ(note->getValue(), "plain one!");
    EXPECT_EQ(undoSteps(), 2);
    // The new span has replaced the undone " two", so there is nothing left to redo and the count
    // is again 2.
    EXPECT_FALSE(redo());
}

// The path field differs from the title's text field: a keystroke is recorded at once. A file
// chosen in the dialog is one further step, while a chosen folder is stored without any.
TEST_F(EditorFixture, FileAndFolderPathsAreTypedOrChosen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("chosen.txt");
    {
        // The inner block closes the file, so it is complete on disk before the dialog is pointed
        // at it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    auto input = effect->getInput();
    auto* widget = editorFor<UiFileParameter>(input);
    ASSERT_TRUE(widget && widget->pathEdit() && widget->browseButton());
    QTest::keyClicks(widget->pathEdit(), "ab");
    EXPECT_EQ(input->getValue(), "ab");
    EXPECT_EQ(undoSteps(), 2) << "each keystroke is a step";

    // The answer has to be set up before the button is clicked, because the click does not return
    // until the modal dialog has closed. The captured folder and file are still alive then.
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        // The steps below reach into the dialog's child widgets, which exist just in Qt's own
        // dialog and not in the platform's.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->objectName(), "WFileDialog");
        dialog->setDirectory(folder.path());
        // Qt leaves the name field as it is when it has the focus, which it has or not by when the window
        // system activated the window: the name is typed as well, so that the answer does not hang on that.
        dialog->selectFile(file);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QFileInfo(file).fileName());
        // accept() is protected in QFileDialog, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    widget->browseButton()->click();
    // The path is stored with the separators of the platform, so the expected path is converted
    // before the comparison.
    EXPECT_EQ(QString::fromStdString(input->getValue()), QDir::toNativeSeparators(file));
    EXPECT_EQ(widget->pathEdit()->text(), QDir::toNativeSeparators(file));
    EXPECT_EQ(undoSteps(), 3);
    ASSERT_TRUE(undo());
    // The undo takes back the chosen file alone and returns to the two typed letters.
    EXPECT_EQ(widget->pathEdit()->text(), "ab");

    auto target = effect->getFolder();
    auto* chooser = editorFor<UiDirectoryParameter>(target);
    ASSERT_TRUE(chooser);
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        // The folder is chosen by entering it: a selection of its name in the parent would wait for the
        // dialog's file model to have read the parent.
        dialog->setDirectory(folder.path());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const int steps = undoSteps();
    chooser->browseButton()->click();
    // Comparing QDir objects instead of strings lets the same folder match even if its path is
    // spelled with other separators.
    EXPECT_EQ(QDir(QString::fromStdString(target->getValue())), QDir(folder.path()));
    EXPECT_EQ(undoSteps(), steps) << "a chosen folder is written live";
}

} // namespace
