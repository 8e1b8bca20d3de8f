/*
 * Checks the widget layer from the descriptors, which hold no ownership of the object they show,
 * to the Qt widgets made from them. Most tests ask the object factory for a widget, fill it with
 * doUpdate, and then look at its Qt children, at the selection manager's records or at a rendered
 * picture. The widget types must be defined before the factory is used, which the fixture sees to.
 * Widgets are made without a parent in most places, so the test that made one deletes it at its
 * end.
 */
#include "UiTestSupport.h"

#include "CoreUi/UiDialog.h"
#include "CoreUi/UiDirectoryItemWidget.h"
#include "CoreUi/UiListWidget.h"
#include "CoreUi/UiProgressBar.h"
#include "CoreUi/UiTabWidget.h"
#include "CoreUi/UiThumbnail.h"
#include "CoreUi/UiTreeWidget.h"
#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WEntityWidget.h"
#include "CoreUi/WListWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WProgressBar.h"
#include "CoreUi/WSelectionManager.h"
#include "CoreUi/WTabWidget.h"
#include "CoreUi/WThumbnail.h"
#include "CoreUi/WTreeWidget.h"
#include "CoreUi/WWidget.h"
#include "Process/MProgressIndicator.h"
#include "ProcessUi/WCommandDialog.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace CoreUi;
using namespace NReflection;

namespace {

class Widgets : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }
    // No event loop runs between tests, so widgets released with deleteLater would live on into
    // the next test; delivering the deferred deletes here ends them with the test that made them.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

using ZavrekTest::labelledFolder;

} // namespace

namespace UiWidgetsTestTypes {

// A tree over a list of folders: its container is the list it shows.
class FolderTree : public WTreeWidget
{
    ZAVREK_CLASS(FolderTree, WTreeWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<IContainer> getContainer() override
    {
        // The cast gives null both when the shown object is gone and when it is no container.
        return std::dynamic_pointer_cast<IContainer>(getDataObject());
    }
};

ZAVREK_DEFINE_CLASS(FolderTree, "WTreeWidget", ZAVREK_NO_FIELDS)

// The same over a flat list.
class FolderList : public WListWidget
{
    ZAVREK_CLASS(FolderList, WListWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<IContainer> getContainer() override
    {
        return std::dynamic_pointer_cast<IContainer>(getDataObject());
    }
};

ZAVREK_DEFINE_CLASS(FolderList, "WListWidget", ZAVREK_NO_FIELDS)

// An object whose type asks to be left out of what the widgets show.
class HiddenNote : public MObject
{
    ZAVREK_CLASS(HiddenNote, MObject, ZAVREK_NO_FIELDS)
};

// The last argument decorates the type, not an instance: a HiddenNote counts as hidden unless an
// attribute of its own says otherwise.
ZAVREK_DEFINE_CLASS(HiddenNote, "MObject", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIHidden, MBoolean::Create(true));)

} // namespace UiWidgetsTestTypes

TEST_F(Widgets, DescriptorHoldsBackNotificationsThatComeTooSoon)
{
    auto descriptor = WWidget::Create();
    auto shown = MString::Create(std::string("shown"));
    descriptor->setDataObject(shown);
    // The spies are connected before the first notification, so a signal sent too early would be
    // counted and fail the check for zero below.
    QSignalSpy changed(descriptor.get(), &WWidget::objectChanged);
    QSignalSpy removed(descriptor.get(), &WWidget::objectRemoved);

    // The clock starts with the descriptor: both notifications wait for the heartbeat.
    descriptor->notifyObjectChanged(1000);
    EXPECT_TRUE(descriptor->isChangePending());
    descriptor->notifyObjectRemoved(1000);
    EXPECT_TRUE(descriptor->isRemovalPending());
    EXPECT_EQ(changed.count() + removed.count(), 0);
    // Calling the heartbeat by name through the meta-object spares the test a wait for a timer.
    // One beat must send both held notifications, once each, and clear both pending flags.
    ASSERT_TRUE(QMetaObject::invokeMethod(descriptor.get(), "heartbeat"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(descriptor->isChangePending() || descriptor->isRemovalPending());
    // Compares pointers: the signal carries the shown object itself, not an equal text.
    EXPECT_EQ(changed.at(0).at(0).value<MObject::Shared>(), shown);

    // With no interval nothing waits.
    descriptor->notifyObjectChanged(0);
    // The spy keeps counting from before: one signal from the heartbeat and one sent at once make
    // 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(descriptor->isChangePending());
}

TEST_F(Widgets, DescriptorReadsTheShownObjectsAttributesAndDoesNotOwnIt)
{
    auto descriptor = WWidget::Create();
    auto shown = labelledFolder("Holidays");
    shown->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Summer pictures")));
    descriptor->setDataObject(shown);
    EXPECT_EQ(descriptor->getLabel(), "Holidays");
    EXPECT_EQ(descriptor->getDescription(), "Summer pictures");
    EXPECT_FALSE(descriptor->isHidden());
    EXPECT_FALSE(descriptor->isConstant());

    // The test holds the only lasting strong reference, so the reset below destroys the folder
    // unless the descriptor kept one too. Afterwards the descriptor must answer with a null object
    // and an empty label, not with the label it gave before.
    std::weak_ptr<MDirectory> watch = shown;
    shown.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(descriptor->getDataObject());
    EXPECT_EQ(descriptor->getLabel(), "");
}

TEST_F(Widgets, FactoryFindsTheWidgetAssociatedWithTheModelType)
{
    auto factory = WObjectFactory::Singleton();
    auto folder = labelledFolder("Pictures");
    // The folder carries no widget name yet, so the answer comes from the class associated with
    // its type.
    EXPECT_EQ(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()),
              WDirectoryItemWidget::Class());
    // A named widget class wins over the association; a name of a class of the wrong kind finds nothing.
    folder->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTabWidget")));
    EXPECT_EQ(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()), WTabWidget::Class());
    // WSelectionManager is a known class but no WWidget, the base asked for. The result is null;
    // the lookup does not fall back to the WDirectoryItemWidget found above.
    folder->setDecoration(Attribute::UIWidget, MString::Create(std::string("WSelectionManager")));
    EXPECT_FALSE(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()));
    EXPECT_FALSE(factory->findWidgetClass(nullptr, Attribute::UIWidget, WWidget::Class()));
    // A text has neither a widget name of its own nor an associated widget class, so nothing is
    // found even though the object is valid.
    EXPECT_FALSE(
        factory->findWidgetClass(MString::Create(std::string("x")), Attribute::UIWidget, WWidget::Class()));
}

TEST_F(Widgets, DirectoryItemShowsTheFolderAndRedrawsWithoutLeftovers)
{
    auto folder = labelledFolder("Pictures");
    QWidget* widget =
        WObjectFactory::Singleton()->createWidgetForObject(folder, Attribute::UIWidget, WWidget::Class());
    auto* item = qobject_cast<UiDirectoryItemWidget*>(widget);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->getWidget());
    item->getWidget()->setDataObject(folder);
    // Three updates in a row: one that added its labels without taking the old ones away would
    // leave several with the folder's name.
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(item->doUpdate(folder));
    // The search covers all descendants, and no deferred deletes are delivered before it. A label
    // merely marked for later deletion would still be a child and be counted, so the old ones must
    // already be gone or reused.
    int names = 0;
    for (QLabel* label : item->findChildren<QLabel*>())
        if (label->text() == "Pictures")
            ++names;
    EXPECT_EQ(names, 1);
    item->resize(220, 40);
    EXPECT_FALSE(ZavrekTest::renderToPng(item, "directory-item").isEmpty());
    delete item;
}

TEST_F(Widgets, TabsShowTheVisibleItemsAndRebuildWithoutKeepingOldPages)
{
    auto folders = MObjectVector::Create();
    folders->addItem(labelledFolder("Pictures"));
    folders->addItem(labelledFolder("Prints"));
    QWidget* widget = WObjectFactory::Singleton()->instantiateWidget(WTabWidget::Class(), nullptr, folders);
    auto* tabs = qobject_cast<UiTabWidget*>(widget);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tabs->doUpdate(folders));
    auto* row = tabs->findChild<QTabWidget*>();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->tabText(1), "Prints");
    // A guarded pointer turns null when the page is destroyed, which is how the test sees that the
    // rebuild let it go.
    QPointer<QWidget> oldPage = row->widget(0);

    ASSERT_TRUE(tabs->doUpdate(folders));
    // The same tab row is used after the second update: a rebuild replaces the pages but must keep
    // the QTabWidget itself. Appending instead of replacing would give 4 tabs here.
    EXPECT_EQ(row->count(), 2);
    // A page released with deleteLater still exists until this event is delivered, so the flush
    // has to come before the null check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldPage.isNull()) << "a rebuilt row lets its old pages go";
    tabs->resize(320, 120);
    EXPECT_FALSE(ZavrekTest::renderToPng(tabs, "tabs").isEmpty());
    delete tabs;
}

TEST_F(Widgets, ProgressBarFollowsAWorkerThroughQueuedSignals)
{
    auto monitor = WProgressBar::Create();
    UiProgressBar* bar = monitor->createUiProgressBar(true);
    ASSERT_TRUE(bar);
    bar->resize(240, 24);
    bar->show();
    auto indicator = NProcess::MProgressIndicator::Create();
    indicator->addProgressMonitor(monitor);

    // The worker touches only the indicator, never the widget, as Qt widgets may be used on the
    // GUI thread alone. The captured shared pointer keeps the indicator alive while the thread
    // runs.
    std::thread worker([indicator] {
        indicator->initializeProgress(0, 100, 0);
        for (int i = 0; i < 40; ++i)
            indicator->incrementValue(1);
    });
    worker.join();
    // The worker has ended, but its signals still wait in this thread's queue; qWaitFor runs the
    // event loop that delivers them. Starting at 0, 40 steps of 1 give 40 out of a maximum of 100.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() == 40; }, 2000));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(ZavrekTest::renderToPng(bar, "progress-bar").isEmpty());

    // Completion is reported from another thread as well, so hiding the bar also needs the event
    // loop to turn.
    std::thread finisher([indicator] { indicator->setCompleted(); });
    finisher.join();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 2000)) << "a finished run hides the bar";
    delete bar;
}

TEST_F(Widgets, TreeMirrorsAMultipleSelectionInTheSelectionManager)
{
    auto folders = MObjectVector::Create();
    auto pictures = labelledFolder("Pictures");
    auto prints = labelledFolder("Prints");
    folders->addItem(pictures);
    folders->addItem(prints);
    QWidget* widget = WObjectFactory::Singleton()->instantiateWidget(UiWidgetsTestTypes::FolderTree::Class(),
                                                                     nullptr, folders);
    auto* tree = qobject_cast<UiTreeWidget*>(widget);
    ASSERT_TRUE(tree);
    auto manager = WSelectionManager::Create();
    manager->setContext(MContext::Create());
    // The manager has its context before the tree gets it, and the tree has it before it is
    // filled, so selection changes in the rows have somewhere to be recorded.
    tree->setSelectionManager(manager);
    ASSERT_TRUE(tree->doUpdate(folders));
    auto* view = tree->findChild<QTreeWidget*>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->topLevelItemCount(), 2);
    // Folder rows can be renamed in place and show their contents.
    EXPECT_TRUE(view->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());

    view->selectAll();
    // The record is looked up by the container shown, and its items are the rows selected in it:
    // both folders after selectAll.
    auto record = manager->findSelectedObject(folders);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getItems()->getItemCount(), 2u);
    view->topLevelItem(0)->setSelected(false);
    // Looked up afresh, so the check holds whether the manager changes its record in place or
    // replaces it. Deselecting row 0, Pictures, must leave Prints as the one item.
    record = manager->findSelectedObject(folders);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->getItems()->getItemCount(), 1u);
    EXPECT_EQ(record->getItems()->getItem(0), prints);
    view->clearSelection();
    EXPECT_FALSE(manager->findSelectedObject(folders)) << "an emptied selection leaves no record";
    tree->resize(240, 120);
    EXPECT_FALSE(ZavrekTest::renderToPng(tree, "tree").isEmpty());
    delete tree;
}

TEST_F(Widgets, DescriptorAnswersWhetherItsObjectIsHiddenFromItsOwnOrItsTypesAttribute)
{
    using UiWidgetsTestTypes::HiddenNote;
    // One row of the table: how to make the object and whether it must count as hidden. An
    // object's own attribute decides first, then its type's, and with neither it is shown. The
    // maker is a function so that the loop below holds the only strong reference.
    struct Case
    {
        const char* name;
        std::function<MObject::Shared()> make;
        bool hidden;
    };
    const Case cases[] = {
        {"no attribute", [] { return MString::Create(std::string("note")); }, false},
        {"own true",
         [] {
             auto object = MString::Create(std::string("note"));
             EXPECT_TRUE(object->setDecoration(Attribute::UIHidden, MBoolean::Create(true)));
             return object;
         },
         true},
        {"own false",
         [] {
             auto object = MString::Create(std::string("note"));
             EXPECT_TRUE(object->setDecoration(Attribute::UIHidden, MBoolean::Create(false)));
             return object;
         },
         false},
        // The attribute holds a boolean: a text is refused and leaves the object shown.
        {"own text",
         [] {
             auto object = MString::Create(std::string("note"));
             // The refusal is part of the case: setDecoration returns false and the object is left
             // as if it had no such attribute.
             EXPECT_FALSE(object->setDecoration(Attribute::UIHidden, MString::Create(std::string("1"))));
             return object;
         },
         false},
        {"type true", [] { return HiddenNote::Create(); }, true},
        {"own false over type true",
         [] {
             // The type says hidden and the object says shown; the object's own value wins.
             auto object = HiddenNote::Create();
             EXPECT_TRUE(object->setDecoration(Attribute::UIHidden, MBoolean::Create(false)));
             return object;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = c.make();
        auto descriptor = WWidget::Create();
        descriptor->setDataObject(object);
        EXPECT_EQ(descriptor->isHidden(), c.hidden);
        // Drops the last strong reference, so the descriptor is left with an object that is gone.
        // Even the cases that were hidden must now answer false.
        object.reset();
        EXPECT_FALSE(descriptor->isHidden()) << "an object that is gone hides nothing";
    }

    // The factory makes the widget of a hidden object hidden; one without data object shows.
    QWidget window;
    auto factory = WObjectFactory::Singleton();
    auto note = HiddenNote::Create();
    // Both widgets are children of the window, which deletes them when it goes out of scope.
    QWidget* hidden = factory->instantiateWidget(WEntityWidget::Class(), &window, note);
    QWidget* plain = factory->instantiateWidget(WEntityWidget::Class(), &window, nullptr);
    ASSERT_TRUE(hidden && plain);
    // Showing a window also shows those children that were not hidden explicitly. The hidden
    // note's widget staying invisible therefore proves that the factory hid it, not merely that it
    // was never shown.
    window.show();
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_FALSE(factory->instantiateWidget(WWidget::Class(), &window, note)) << "only subclasses are made";
}

TEST_F(Widgets, ListShowsARowPerItemAndMirrorsItsSelection)
{
    auto folders = MObjectVector::Create();
    // Keeps the folders in the order they were added, so that row i can be compared with shown[i].
    std::vector<MObject::Shared> shown;
    for (const char* name : {"Pictures", "Prints", "Scans"}) {
        shown.push_back(labelledFolder(name));
        folders->addItem(shown.back());
    }
    auto* list = qobject_cast<UiListWidget*>(WObjectFactory::Singleton()->instantiateWidget(
        UiWidgetsTestTypes::FolderList::Class(), nullptr, folders));
    ASSERT_TRUE(list);
    auto manager = WSelectionManager::Create();
    manager->setContext(MContext::Create());
    list->setSelectionManager(manager);
    ASSERT_TRUE(list->doUpdate(folders));
    QListWidget* view = list->view();
    ASSERT_EQ(view->count(), 3);
    // Rows are made by the widget the folders are associated with, and show their names.
    for (int i = 0; i < view->count(); ++i) {
        auto* row = qobject_cast<UiDirectoryItemWidget*>(view->itemWidget(view->item(i)));
        ASSERT_TRUE(row) << i;
        // The label is found by its object name, so renaming it in the row widget breaks this
        // check.
        auto* name = row->findChild<QLabel*>("normal-hi");
        ASSERT_TRUE(name) << i;
        EXPECT_EQ(name->text().toStdString(),
                  std::dynamic_pointer_cast<MDirectory>(shown[i])->getNameValue());
    }
    // A rebuild shows the same rows, not twice as many.
    ASSERT_TRUE(list->doUpdate(folders));
    EXPECT_EQ(view->count(), 3);

    // Two rows that are not neighbours, selected one after the other: the view has to allow
    // several at once, and the record must hold items 0 and 2 without the one between.
    view->item(0)->setSelected(true);
    view->item(2)->setSelected(true);
    auto record = manager->findSelectedObject(folders);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->getItems()->getItemCount(), 2u);
    EXPECT_EQ(record->getItems()->getItem(0), shown[0]);
    EXPECT_EQ(record->getItems()->getItem(1), shown[2]);
    // The selection must reach the row's own widget too, not just the Qt item behind it.
    EXPECT_TRUE(qobject_cast<UiWidget*>(view->itemWidget(view->item(2)))->isSelected());
    EXPECT_FALSE(qobject_cast<UiWidget*>(view->itemWidget(view->item(1)))->isSelected());
    list->resize(240, 130);
    const QString picture = ZavrekTest::renderToPng(list, "list");
    EXPECT_FALSE(picture.isEmpty());

    view->clearSelection();
    EXPECT_FALSE(manager->findSelectedObject(folders)) << "an emptied selection leaves no record";
    // Removing an item takes its row away.
    ASSERT_TRUE(list->doRemoveItem("1", shown[1]));
    EXPECT_EQ(view->count(), 2);
    EXPECT_FALSE(list->findItemWidget(shown[1]));
    delete list;
}

TEST_F(Widgets, DialogFramesItsContentWithOkAndCancelAtTheContentsSize)
{
    auto factory = WObjectFactory::Singleton();
    auto folder = labelledFolder("Pictures");
    // An ASSERT cannot be used in a lambda that returns a value, so this one only notes a failure
    // and may return null; its callers must assert on the result.
    auto makeDialog = [&](const MObject::Shared& shown) {
        auto* dialog = qobject_cast<UiDialog*>(
            factory->instantiateDialog(ProcessUi::WCommandDialog::Class(), nullptr, nullptr));
        EXPECT_TRUE(dialog);
        if (dialog)
            dialog->setContentWidget(
                factory->instantiateWidget(WDirectoryItemWidget::Class(), nullptr, shown));
        return dialog;
    };
    UiDialog* dialog = makeDialog(folder);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->layout()) << "a dialog made without data object is not framed by the factory";
    ASSERT_TRUE(dialog->buildLayout());
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // Children are found in the order they were added, so index 0 is OK and index 1 is Cancel; the
    // clicks below rely on it.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_EQ(buttons[1]->text(), "Cancel");
    EXPECT_EQ(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
    // The content was made without a parent. Framing it gives it to the dialog, so deleting the
    // dialog deletes the content as well.
    EXPECT_EQ(dialog->getContentWidget()->parent(), dialog);
    dialog->show();
    // The layout's fixed size constraint pins both limits to its size hint, which shows once the
    // dialog has been shown.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the frame cannot be resized";
    EXPECT_FALSE(ZavrekTest::renderToPng(dialog, "dialog").isEmpty());

    QSignalSpy accepted(dialog, &QDialog::accepted);
    buttons[0]->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    QSignalSpy rejected(dialog, &QDialog::rejected);
    // Accepting closed the dialog, so it is shown again before the other button is tried.
    dialog->show();
    buttons[1]->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    delete dialog;

    // Content that shows a hidden object hides the dialog; it is framed all the same.
    auto hiddenFolder = labelledFolder("Secrets");
    ASSERT_TRUE(hiddenFolder->setDecoration(Attribute::UIHidden, MBoolean::Create(true)));
    dialog = makeDialog(hiddenFolder);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->buildLayout());
    EXPECT_TRUE(dialog->isHidden());
    // A window that was never shown reports itself hidden anyway, so the check above is not
    // enough. This attribute is set only by an explicit show or hide, which proves that the hidden
    // content hid the dialog.
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_WState_ExplicitShowHide));
    EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 2);
    delete dialog;

    // Without content there is no frame.
    UiDialog bare;
    EXPECT_FALSE(bare.buildLayout());
    EXPECT_FALSE(bare.layout());
}

TEST_F(Widgets, ThumbnailBaseDrawsNothingAndKeepsItsColour)
{
    auto document = MString::Create(std::string("document"));
    // Names the base class itself, so the factory makes a plain thumbnail with no drawing of its
    // own.
    ASSERT_TRUE(
        document->setDecoration(Attribute::UIThumbnailWidget, MString::Create(std::string("WThumbnail"))));
    QWidget* widget = WObjectFactory::Singleton()->createWidgetForObject(
        document, Attribute::UIThumbnailWidget, WThumbnail::Class());
    auto* thumbnail = qobject_cast<UiThumbnail*>(widget);
    ASSERT_TRUE(thumbnail);
    EXPECT_FALSE(thumbnail->parent());
    ASSERT_TRUE(thumbnail->getThumbnail());
    // Asking the descriptor for its Qt object again must give back the existing widget, not make a
    // second one.
    EXPECT_EQ(thumbnail->getThumbnail()->createQObject(true), thumbnail) << "one widget per descriptor";
    EXPECT_FALSE(thumbnail->getColor().isValid());
    const QColor selected(160, 204, 42);
    thumbnail->setColor(selected);
    EXPECT_EQ(thumbnail->getColor(), selected);

    thumbnail->render(nullptr, document, 150, 100, 0);
    EXPECT_FALSE(thumbnail->hasImage());
    thumbnail->resize(150, 100);
    const QString path = ZavrekTest::renderToPng(thumbnail, "thumbnail");
    ASSERT_FALSE(path.isEmpty());
    // The picture is read back from the file, so the check covers what was written.
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    const QRgb background = picture.pixel(0, 0);
    // Looks at every seventh pixel both ways: a picture of 150 x 100 gives 22 columns by 15 rows,
    // 330 samples. The assertion stops at the first that differs from the corner, which keeps a
    // failure to one message.
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            ASSERT_EQ(picture.pixel(x, y), background) << "the base draws nothing, at " << x << "," << y;
    delete thumbnail;
}
