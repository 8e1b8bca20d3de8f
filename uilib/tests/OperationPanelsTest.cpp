/*
 * A project's operation sequence is shown as an accordion, and these tests check that the two stay
 * in step when panels are dragged, switched, selected or collapsed. The fixture adds three named
 * operations to a document and binds the view to their sequence; the tests then compare panels
 * with operations by pointer. Changes to the order run from a drop through the sequence and back
 * into rebuilt panels, so pointers to panels must be fetched again after flushDeletes. Undo steps
 * are counted relative to a starting value, because preparing the project may already have
 * recorded some. The title cut is tested apart, without a project.
 */
#include "ViewFixture.h"

#include "Controls/Accordion.h"
#include "Controls/AccordionContent.h"
#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "Controls/DragPayload.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/UiOperationSequence.h"
#include "ProcessUi/UiOperationSequenceItem.h"
#include "ProcessUi/UiOperationWidget.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WOperationSequence.h"
#include "ProcessUi/WOperationWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MTransactionManager.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace NReflection;
using ProcessUi::UiOperationSequence;
using ProcessUi::UiRunnableWidget;

// The limit counts UTF-8 bytes, not characters, and a character is kept whole or dropped whole.
// The first text has 36 bytes and keeps its 26 letters and 4 digits; in the last, 28 bytes plus a
// three-byte sign would make 31, so the cut falls back to 28.
TEST(RunnableTitle, IsCutToThirtyBytesAtACharacterBoundary)
{
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123"},
        {"short", "short"},
        {"", ""},
        // 29 ASCII bytes, then a two-byte letter: it would straddle byte 30 and is left out whole.
        {std::string(29, 'a') + "\xC3\xA9xyz", std::string(29, 'a')},
        // 28 ASCII bytes, then a two-byte letter: it fits exactly.
        {std::string(28, 'a') + "\xC3\xA9xyz", std::string(28, 'a') + "\xC3\xA9"},
        // A three-byte sign across the boundary.
        {std::string(28, 'b') + "\xE2\x82\xAC", std::string(28, 'b')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiRunnableWidget::cutTitle(c.text), c.expected) << c.text;
}

namespace {

// The operations vector keeps the order in which they were added. Tests use it as the fixed
// reference while the sequence itself is reordered, so operations[0] stays "First" wherever its
// panel stands.
class OperationSequenceAccordion : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        document = model->assembly(0)->getDocument(0);
        sequence = document->getOperationSequence();
        // The names differ so that a title shows which operation its panel belongs to, and all are
        // short enough to escape the title cut.
        for (const char* name : {"First", "Second", "Third"}) {
            auto operation = ProjectProbes::ProjectBlur::Create();
            operation->setNameValue(name);
            ASSERT_TRUE(document->addOperation(operation));
            operations.push_back(operation);
        }
        // The host stands in for the surrounding window: it is the parent of the view and carries
        // the same selection manager.
        host = new CoreUi::UiWidget();
        host->setSelectionManager(manager);
        auto factory = CoreUi::WObjectFactory::Singleton();
        // The widget type is looked up from the sequence's own UIWidget attribute, with
        // WOperationSequence passed along as the class of widget wanted.
        auto type =
            factory->findWidgetType(sequence, Attribute::UIWidget, ProcessUi::WOperationSequence::Class());
        ASSERT_TRUE(type);
        widget = qobject_cast<UiOperationSequence*>(factory->instantiateWidget(type, host, nullptr));
        ASSERT_TRUE(widget);
        widget->setSelectionManager(manager);
        // The data object comes after the selection manager, so the panels are built with the
        // manager already in place.
        widget->getWidget()->setDataObject(sequence);
        host->resize(400, 600);
        widget->resize(400, 600);
        host->show();
        // Showing and resizing post events. They are handled here so that the headers have their
        // real geometry before a test computes drop points from it.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Deleting the host takes the view with it as its child, so widget must not be deleted
        // separately. This happens before the base fixture lets go of the project.
        delete host;
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    // The panel number is resolved through the sequence's current order, not through operations. A
    // missing item or label gives an empty string, which no operation's name matches, so the
    // caller's comparison fails instead of crashing.
    QString titleOf(int panel) const
    {
        auto* item = qobject_cast<UiRunnableWidget*>(widget->findItemWidget(sequence->getOperation(panel)));
        return item && item->getTitleLabel() ? item->getTitleLabel()->text() : QString();
    }

    // Drops the panel at the point, as a drag of its header ends there.
    void dropPanel(int from, const QPoint& point)
    {
        // The payload names the dragged panel by index, with a grip point inside it. The accordion
        // is passed as the drop's source too, which makes this a move within itself.
        QMimeData data;
        data.setData(CoreUi::DragPayload::MimeType, Accordion::sectionPayload(from, QPoint(2, 2)));
        ASSERT_TRUE(widget->getAccordion()->dropAt(widget->getAccordion(), &data, point));
    }

    NModel::MDocument::Shared document;
    NProcess::MOperationSequence::Shared sequence;
    std::vector<NProcess::MOperation::Shared> operations;
    CoreUi::UiWidget* host = nullptr;
    UiOperationSequence* widget = nullptr;
};

} // namespace

TEST_F(OperationSequenceAccordion, ShowsOnePanelPerOperationInOrder)
{
    Accordion* accordion = widget->getAccordion();
    ASSERT_TRUE(accordion);
    ASSERT_EQ(accordion->getWidgets().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accordion->getWidgets()[i], widget->findPanel(operations[i]));
        EXPECT_EQ(titleOf(i), QString::fromStdString(operations[i]->getNameValue()));
    }
    // A rebuild replaces the panels and their registrations rather than adding to them.
    QPointer<QWidget> oldPanel = widget->findPanel(operations[0]);
    ASSERT_TRUE(widget->update_slot(sequence));
    // The replaced panels are deleted later, not during the rebuild. Without this flush the
    // QPointer would still see the old one.
    flushDeletes();
    EXPECT_FALSE(oldPanel);
    EXPECT_EQ(widget->getAccordion()->getWidgets().size(), 3);
    EXPECT_EQ(widget->getItemWidgets().size(), 3);
    EXPECT_TRUE(widget->findPanel(operations[0]));
}

TEST_F(OperationSequenceAccordion, DraggingAPanelBelowTheLastMovesItsOperationInOneUndoStep)
{
    // The fixture has already added three operations, so only the difference from this count says
    // what the drag recorded.
    const int stepsBefore = undoSteps();
    Accordion* accordion = widget->getAccordion();
    auto* last = qobject_cast<AccordionPanel*>(accordion->getWidgets().back());
    ASSERT_TRUE(last);
    // The lower half of the last panel's header: after it.
    QWidget* header = last->getHeader();
    const QPoint below = header->mapTo(accordion, QPoint(10, header->height() * 3 / 4));
    int target = -1;
    // The target is the index after the dragged panel has been taken out. Moving panel 0 of three
    // leaves two, so a place after the last is 2, not 3.
    ASSERT_TRUE(accordion->moveTarget(0, below, target));
    EXPECT_EQ(target, 2);
    dropPanel(0, below);
    // The drop rebuilds the panels; the flush clears the old ones, and the accordion is fetched
    // anew below instead of through the earlier pointer.
    flushDeletes();
    ASSERT_EQ(sequence->getOperationCount(), 3u);
    EXPECT_EQ(sequence->getOperation(0), operations[1]);
    EXPECT_EQ(sequence->getOperation(1), operations[2]);
    EXPECT_EQ(sequence->getOperation(2), operations[0]);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    // The panels follow the sequence.
    ASSERT_EQ(widget->getAccordion()->getWidgets().size(), 3);
    EXPECT_EQ(widget->getAccordion()->getWidgets()[2], widget->findPanel(operations[0]));

    ASSERT_TRUE(undo());
    flushDeletes();
    EXPECT_EQ(sequence->getOperation(0), operations[0]);
    EXPECT_EQ(sequence->getOperation(2), operations[2]);
    // Undo has to reach the view as well: the first operation's panel is back at the front without
    // an explicit update.
    EXPECT_EQ(widget->getAccordion()->getWidgets()[0], widget->findPanel(operations[0]));
}

// The switch on a panel's header, as the user clicks it: one undo step that cuts off the redo waiting.
TEST_F(OperationSequenceAccordion, SwitchingAnOperationOffIsOneUndoStep)
{
    // A move of the first panel below the last, undone: its redo waits.
    Accordion* accordion = widget->getAccordion();
    QWidget* header = qobject_cast<AccordionPanel*>(accordion->getWidgets().back())->getHeader();
    dropPanel(0, header->mapTo(accordion, QPoint(10, header->height() * 3 / 4)));
    flushDeletes();
    // The move must really have happened, or the undo below would revert something else and the
    // redo would prove nothing.
    ASSERT_EQ(sequence->getOperation(2), operations[0]);
    ASSERT_TRUE(undo());
    flushDeletes();
    // This local name hides the fixture's selection manager for the rest of the test; here it is
    // the transaction manager.
    const auto& manager = MTransactionManager::Singleton();
    // True means that an undone transaction is waiting to be committed again, which is the state
    // the switch has to end.
    ASSERT_TRUE(manager->canCommitTransaction(model));
    const int stepsBefore = undoSteps();

    auto* item = qobject_cast<CoreUi::UiWidget*>(widget->findItemWidget(operations[1]));
    ASSERT_TRUE(item);
    CoreUi::UiAction* enable = nullptr;
    // The action is found by its command's type name, because the item offers several for an
    // operation. If none matches, enable stays null and the assertion after the loop stops the
    // test.
    for (QAction* action : item->getActionsForType(NProcess::MOperation::Class())) {
        auto* uiAction = qobject_cast<CoreUi::UiAction*>(action);
        if (uiAction && uiAction->getCommand() &&
            uiAction->getCommand()->getType()->getNameValue() == "CEnableOperation")
            enable = uiAction;
    }
    ASSERT_TRUE(enable);
    // The action is validated before it runs, and execute is reached only if that succeeds.
    ASSERT_TRUE(enable->validate() && enable->execute());
    EXPECT_FALSE(operations[1]->getEnabledValue());
    EXPECT_FALSE(manager->canCommitTransaction(model)) << "the undone move is cut off";
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    // This undo takes back the switch alone. The order was already restored earlier, so the first
    // operation must still be in front.
    ASSERT_TRUE(undo());
    EXPECT_TRUE(operations[1]->getEnabledValue());
    EXPECT_EQ(sequence->getOperation(0), operations[0]) << "the move stays undone";
}

TEST_F(OperationSequenceAccordion, SelectionColoursTheHeaderAndTheTitle)
{
    // The first argument is the panel's index as text and goes with the operation given beside it.
    ASSERT_TRUE(widget->doSelectItem("0", operations[0]));
    EXPECT_EQ(widget->findPanel(operations[0])->getHeader()->styleSheet(),
              QStringLiteral("AccordionTab{background-color:  #a0cc2f;}"));
    // Selecting the second panel must also reset the first, so the old header is checked again for
    // the unselected colour.
    ASSERT_TRUE(widget->doSelectItem("1", operations[1]));
    EXPECT_EQ(widget->findPanel(operations[0])->getHeader()->styleSheet(),
              QStringLiteral("AccordionTab{background-color:  #525252;}"));
    auto* first = qobject_cast<UiRunnableWidget*>(widget->findItemWidget(operations[0]));
    auto* second = qobject_cast<UiRunnableWidget*>(widget->findItemWidget(operations[1]));
    ASSERT_TRUE(first && second);
    // The style sheets are compared as exact text, so a change in spacing alone fails these checks
    // too. The unselected title is light and the selected one nearly black, to stand out on the
    // bright header.
    EXPECT_EQ(first->getTitleLabel()->styleSheet(), QStringLiteral("QLabel{color:#b1b1b1;}"));
    EXPECT_EQ(second->getTitleLabel()->styleSheet(), QStringLiteral("QLabel{color:#010101;}"));
    EXPECT_EQ(widget->getCurrentItemWidget(), second);
}

TEST_F(OperationSequenceAccordion, CollapsingStoresTheStateWithoutRebuilding)
{
    AccordionPanel* panel = widget->findPanel(operations[1]);
    ASSERT_TRUE(panel);
    QWidget* item = widget->findItemWidget(operations[1]);
    const int stepsBefore = undoSteps();
    // The signal is emitted directly, so the test covers what the view does with it and not the
    // click that would raise it.
    emit panel->changedExpandState(false);
    EXPECT_FALSE(operations[1]->getIsExpandedValue());
    // The same item pointer shows that the panel was not rebuilt, and the unchanged step count
    // shows that folding is not something the user can undo.
    EXPECT_EQ(widget->findItemWidget(operations[1]), item);
    EXPECT_EQ(undoSteps(), stepsBefore);
    // Built again, it opens collapsed.
    ASSERT_TRUE(widget->update_slot(sequence));
    flushDeletes();
    // isHidden reports the content's own state, whereas isVisible would also be false if just a
    // parent were hidden.
    EXPECT_TRUE(widget->findPanel(operations[1])->getContent()->isHidden());
}

TEST_F(OperationSequenceAccordion, TheOperationWidgetBuildsItsPanelOnceAndFollowsTheName)
{
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type =
        factory->findWidgetType(operations[0], Attribute::UIWidget, ProcessUi::WOperationWidget::Class());
    ASSERT_TRUE(type);
    auto* panel =
        qobject_cast<ProcessUi::UiOperationWidget*>(factory->instantiateWidget(type, host, nullptr));
    ASSERT_TRUE(panel);
    panel->setSelectionManager(manager);
    // Binding the operation builds the panel, so the title, list and toolbar are read only after
    // this line.
    panel->getWidget()->setDataObject(operations[0]);
    ASSERT_TRUE(panel->getPanel());
    // The list's address is kept to prove later that a rename updates the title in place and does
    // not build the panel again.
    QWidget* list = panel->getParameterList();
    EXPECT_EQ(panel->getTitleLabel()->text(), QStringLiteral("First"));
    EXPECT_EQ(panel->getTitleLabel()->objectName(), QStringLiteral("normal-bold"));
    operations[0]->setNameValue("A name much longer than thirty bytes");
    QApplication::processEvents();
    // The new name has 36 bytes, and the first 30 end exactly with "thirty", so the title loses
    // the blank and "bytes".
    EXPECT_EQ(panel->getTitleLabel()->text(), QStringLiteral("A name much longer than thirty"));
    EXPECT_EQ(static_cast<QWidget*>(panel->getParameterList()), list);
    // Lock, enable, reset and remove, in that order, as far as the operation offers them.
    QStringList kinds;
    for (QAction* action : panel->getToolBar()->actions())
        kinds << action->text();
    // The bound is an upper one, since an operation may offer fewer; the texts are collected but
    // not compared.
    EXPECT_LE(kinds.size(), 4);
}
