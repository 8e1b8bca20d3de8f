#include "UiTestSupport.h"

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/WContainerWidget.h"
#include "CoreUi/WDirectoryItemWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MString.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiContainerTestTypes {

// A container widget over a list of folders: the container it shows is its data object.
class FolderShelf : public WContainerWidget
{
    ZAVREK_CLASS(FolderShelf, WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<IContainer> getContainer() override
    {
        return std::dynamic_pointer_cast<IContainer>(getDataObject());
    }
};

ZAVREK_DEFINE_CLASS(FolderShelf, "WContainerWidget", ZAVREK_NO_FIELDS)

} // namespace UiContainerTestTypes

namespace {

// A shelf of three folders, each shown by its own item widget, in a window with a selection manager.
class ContainerWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZavrekTest::defineUiTypes();
        for (const char* name : {"Pictures", "Prints", "Scans"}) {
            folders.push_back(ZavrekTest::labelledFolder(name));
            shelfItems->addItem(folders.back());
        }
        shelf = qobject_cast<UiContainerWidget*>(WObjectFactory::Singleton()->instantiateWidget(
            UiContainerTestTypes::FolderShelf::Class(), nullptr, shelfItems));
        ASSERT_TRUE(shelf);
        // The context belongs to its model, as a project's does; the widgets that follow it only watch it.
        model->addItem(context);
        manager->setContext(context);
        auto* layout = new QVBoxLayout(shelf);
        for (const auto& folder : folders) {
            auto* item =
                qobject_cast<UiWidget*>(shelf->createItemWidget(WDirectoryItemWidget::Class(), folder));
            ASSERT_TRUE(item);
            item->setParent(shelf);
            layout->addWidget(item);
            items.push_back(item);
        }
        shelf->show();
    }
    void TearDown() override
    {
        delete shelf;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<MObject::Shared> contextItems() const
    {
        return ZavrekTest::itemsOf(context->getContextItems());
    }
    std::vector<MObject::Shared> selectedInShelf() const
    {
        auto record = manager->findSelectedObject(shelfItems);
        return ZavrekTest::itemsOf(record ? record->getItems() : nullptr);
    }

    MObjectVector::Shared shelfItems = MObjectVector::Create();
    std::vector<MDirectory::Shared> folders;
    std::vector<UiWidget*> items;
    UiContainerWidget* shelf = nullptr;
    WSelectionManager::Shared manager = WSelectionManager::Create();
    MObjectVector::Shared model = MObjectVector::Create();
    MContext::Shared context = MContext::Create();
};

} // namespace

TEST_F(ContainerWidget, ClicksKeepOneCurrentItemInStepWithTheSelectionManager)
{
    shelf->setSelectionManager(manager);
    QSignalSpy deselected(manager.get(), &WSelectionManager::itemsDeselected);

    QTest::mouseClick(items[0], Qt::LeftButton);
    EXPECT_EQ(shelf->getCurrentItemWidget(), items[0]);
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_EQ(selectedInShelf(), (std::vector<MObject::Shared>{folders[0]}));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{folders[0]}));
    EXPECT_EQ(deselected.count(), 0);

    // Another item: the previous one is let go, the container's own entry first, then the item.
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_EQ(shelf->getCurrentItemWidget(), items[1]);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_TRUE(items[1]->isSelected());
    EXPECT_EQ(selectedInShelf(), (std::vector<MObject::Shared>{folders[1]}));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{folders[1]}));
    ASSERT_EQ(deselected.count(), 2);
    auto firstDeselected =
        std::dynamic_pointer_cast<MObjectVector>(deselected.at(0).at(1).value<MObject::Shared>());
    auto secondDeselected =
        std::dynamic_pointer_cast<MObjectVector>(deselected.at(1).at(1).value<MObject::Shared>());
    ASSERT_TRUE(firstDeselected && secondDeselected);
    EXPECT_EQ(firstDeselected->getItem(0), shelfItems);
    EXPECT_EQ(secondDeselected->getItem(0), folders[0]);

    // Clicking the current item again only makes it the newest entry of the context.
    auto elsewhere = MObjectVector::Create();
    ASSERT_TRUE(manager->selectItem(elsewhere, folders[2]));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{folders[1], folders[2]}));
    QSignalSpy selected(manager.get(), &WSelectionManager::itemsSelected);
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{folders[2], folders[1]}));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(deselected.count(), 2);
    EXPECT_TRUE(items[1]->isSelected());

    // Removing the current item's widget deselects it and leaves no record of the shelf.
    QPointer<UiWidget> removed = items[1];
    shelf->removeItemWidget(folders[1]);
    EXPECT_FALSE(shelf->getCurrentItemWidget());
    EXPECT_FALSE(shelf->findItemWidget(folders[1]));
    EXPECT_FALSE(manager->findSelectedObject(shelfItems));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{folders[2]}));
    EXPECT_EQ(shelf->getItemWidgets().size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull()) << "the removed widget is deleted once its handlers are done";
}

TEST_F(ContainerWidget, HearsOfSelectionsOfItsOwnItemsMadeElsewhere)
{
    shelf->setSelectionManager(manager);
    auto descriptor = std::dynamic_pointer_cast<WContainerWidget>(shelf->getWidget());
    ASSERT_TRUE(descriptor);
    QSignalSpy selected(descriptor.get(), &WContainerWidget::itemSelected);
    QSignalSpy deselected(descriptor.get(), &WContainerWidget::itemDeselected);

    // Another view of the same folders selects one of them: the shelf hears of it through the context.
    auto otherView = MObjectVector::Create();
    ASSERT_TRUE(manager->selectItem(otherView, folders[2]));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).value<MObject::Shared>(), folders[2]);
    // An object the shelf does not hold is none of its business.
    ASSERT_TRUE(manager->selectItem(otherView, ZavrekTest::labelledFolder("Elsewhere")));
    EXPECT_EQ(selected.count(), 1);

    ASSERT_TRUE(manager->deselectItem(otherView, folders[2]));
    ASSERT_EQ(deselected.count(), 1);
    EXPECT_EQ(deselected.at(0).at(1).value<MObject::Shared>(), folders[2]);
}

TEST_F(ContainerWidget, SelectsNothingWithoutASelectionManager)
{
    QTest::mouseClick(items[0], Qt::LeftButton);
    EXPECT_FALSE(shelf->selectItemWidget(items[1]));
    EXPECT_FALSE(shelf->getCurrentItemWidget());
    EXPECT_FALSE(items[0]->isSelected() || items[1]->isSelected());
    EXPECT_TRUE(contextItems().empty());
    // Nothing to show: neither the shelf nor its items have actions.
    EXPECT_FALSE(shelf->showPopup(QPoint()));
}
