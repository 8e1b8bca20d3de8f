#include "UiTestSupport.h"

#include "CoreUi/UiDirectoryItemWidget.h"
#include "CoreUi/UiProgressBar.h"
#include "CoreUi/UiTabWidget.h"
#include "CoreUi/UiTreeWidget.h"
#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WProgressBar.h"
#include "CoreUi/WSelectionManager.h"
#include "CoreUi/WTabWidget.h"
#include "CoreUi/WTreeWidget.h"
#include "CoreUi/WWidget.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <thread>

using namespace CoreUi;
using namespace NReflection;

namespace {

class Widgets : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

MDirectory::Shared directory(const std::string& name)
{
    auto folder = MDirectory::Create();
    folder->setNameValue(name);
    folder->setDecoration(Attribute::InfoLabel, MString::Create(name));
    return folder;
}

} // namespace

namespace UiWidgetsTestTypes {

// A tree over a list of folders: its container is the list it shows.
class FolderTree : public WTreeWidget
{
    ZAVREK_CLASS(FolderTree, WTreeWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<IContainer> getContainer() override
    {
        return std::dynamic_pointer_cast<IContainer>(getDataObject());
    }
};

ZAVREK_DEFINE_CLASS(FolderTree, "WTreeWidget", ZAVREK_NO_FIELDS)

} // namespace UiWidgetsTestTypes

TEST_F(Widgets, DescriptorHoldsBackNotificationsThatComeTooSoon)
{
    auto descriptor = WWidget::Create();
    auto shown = MString::Create(std::string("shown"));
    descriptor->setDataObject(shown);
    QSignalSpy changed(descriptor.get(), &WWidget::objectChanged);
    QSignalSpy removed(descriptor.get(), &WWidget::objectRemoved);

    // The clock starts with the descriptor: both notifications wait for the heartbeat.
    descriptor->notifyObjectChanged(1000);
    EXPECT_TRUE(descriptor->isChangePending());
    descriptor->notifyObjectRemoved(1000);
    EXPECT_TRUE(descriptor->isRemovalPending());
    EXPECT_EQ(changed.count() + removed.count(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(descriptor.get(), "heartbeat"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(descriptor->isChangePending() || descriptor->isRemovalPending());
    EXPECT_EQ(changed.at(0).at(0).value<MObject::Shared>(), shown);

    // With no interval nothing waits.
    descriptor->notifyObjectChanged(0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(descriptor->isChangePending());
}

TEST_F(Widgets, DescriptorReadsTheShownObjectsAttributesAndDoesNotOwnIt)
{
    auto descriptor = WWidget::Create();
    auto shown = directory("Holidays");
    shown->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Summer pictures")));
    descriptor->setDataObject(shown);
    EXPECT_EQ(descriptor->getLabel(), "Holidays");
    EXPECT_EQ(descriptor->getDescription(), "Summer pictures");
    EXPECT_FALSE(descriptor->isHidden());
    EXPECT_FALSE(descriptor->isConstant());

    std::weak_ptr<MDirectory> watch = shown;
    shown.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(descriptor->getDataObject());
    EXPECT_EQ(descriptor->getLabel(), "");
}

TEST_F(Widgets, FactoryFindsTheWidgetAssociatedWithTheModelType)
{
    auto factory = WObjectFactory::Singleton();
    auto folder = directory("Pictures");
    EXPECT_EQ(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()),
              WDirectoryItemWidget::Class());
    // A named widget class wins over the association; a name of a class of the wrong kind finds nothing.
    folder->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTabWidget")));
    EXPECT_EQ(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()), WTabWidget::Class());
    folder->setDecoration(Attribute::UIWidget, MString::Create(std::string("WSelectionManager")));
    EXPECT_FALSE(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()));
    EXPECT_FALSE(factory->findWidgetClass(nullptr, Attribute::UIWidget, WWidget::Class()));
    EXPECT_FALSE(
        factory->findWidgetClass(MString::Create(std::string("x")), Attribute::UIWidget, WWidget::Class()));
}

TEST_F(Widgets, DirectoryItemShowsTheFolderAndRedrawsWithoutLeftovers)
{
    auto folder = directory("Pictures");
    QWidget* widget =
        WObjectFactory::Singleton()->createWidgetForObject(folder, Attribute::UIWidget, WWidget::Class());
    auto* item = qobject_cast<UiDirectoryItemWidget*>(widget);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->getWidget());
    item->getWidget()->setDataObject(folder);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(item->doUpdate(folder));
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
    folders->addItem(directory("Pictures"));
    folders->addItem(directory("Prints"));
    QWidget* widget = WObjectFactory::Singleton()->instantiateWidget(WTabWidget::Class(), nullptr, folders);
    auto* tabs = qobject_cast<UiTabWidget*>(widget);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tabs->doUpdate(folders));
    auto* row = tabs->findChild<QTabWidget*>();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->tabText(1), "Prints");
    QPointer<QWidget> oldPage = row->widget(0);

    ASSERT_TRUE(tabs->doUpdate(folders));
    EXPECT_EQ(row->count(), 2);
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

    std::thread worker([indicator] {
        indicator->initializeProgress(0, 100, 0);
        for (int i = 0; i < 40; ++i)
            indicator->incrementValue(1);
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() == 40; }, 2000));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(ZavrekTest::renderToPng(bar, "progress-bar").isEmpty());

    std::thread finisher([indicator] { indicator->setCompleted(); });
    finisher.join();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 2000)) << "a finished run hides the bar";
    delete bar;
}

TEST_F(Widgets, TreeMirrorsAMultipleSelectionInTheSelectionManager)
{
    auto folders = MObjectVector::Create();
    auto pictures = directory("Pictures");
    auto prints = directory("Prints");
    folders->addItem(pictures);
    folders->addItem(prints);
    QWidget* widget = WObjectFactory::Singleton()->instantiateWidget(UiWidgetsTestTypes::FolderTree::Class(),
                                                                     nullptr, folders);
    auto* tree = qobject_cast<UiTreeWidget*>(widget);
    ASSERT_TRUE(tree);
    auto manager = WSelectionManager::Create();
    manager->setContext(MContext::Create());
    tree->setSelectionManager(manager);
    ASSERT_TRUE(tree->doUpdate(folders));
    auto* view = tree->findChild<QTreeWidget*>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->topLevelItemCount(), 2);
    // Folder rows can be renamed in place and show their contents.
    EXPECT_TRUE(view->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());

    view->selectAll();
    auto record = manager->findSelectedObject(folders);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getItems()->getItemCount(), 2u);
    view->topLevelItem(0)->setSelected(false);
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
