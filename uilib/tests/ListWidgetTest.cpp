#include "UiTestSupport.h"

#include "CoreUi/UiListWidget.h"
#include "CoreUi/WListWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MObjectVector.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiListTestTypes {

// A list over a flat vector of folders: its container is the vector it shows.
class ShelfList : public WListWidget
{
    ZAVREK_CLASS(ShelfList, WListWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<IContainer> getContainer() override
    {
        return std::dynamic_pointer_cast<IContainer>(getDataObject());
    }
};

ZAVREK_DEFINE_CLASS(ShelfList, "WListWidget", ZAVREK_NO_FIELDS)

} // namespace UiListTestTypes

namespace {

class ListWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZavrekTest::defineUiTypes();
        folders = MObjectVector::Create();
        for (const char* name : {"Pictures", "Prints", "Scans"})
            folders->addItem(ZavrekTest::labelledFolder(name));
        list = qobject_cast<UiListWidget*>(WObjectFactory::Singleton()->instantiateWidget(
            UiListTestTypes::ShelfList::Class(), nullptr, folders));
        ASSERT_TRUE(list);
        manager = WSelectionManager::Create();
        manager->setContext(MContext::Create());
        list->setSelectionManager(manager);
        ASSERT_TRUE(list->doUpdate(folders));
        list->resize(240, 200);
        list->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        delete list;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A right click at the point of the list: the pop-up it opens is closed again as soon as it shows.
    bool rightClick(const QPoint& at)
    {
        bool opened = false;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                menu->close();
            }
        });
        closer.start();
        list->contextMenuRequested(at);
        return opened;
    }
    QPoint centreOf(int row) const { return list->view()->visualItemRect(list->view()->item(row)).center(); }
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < list->view()->count(); ++i)
            if (list->view()->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }

    MObjectVector::Shared folders;
    UiListWidget* list = nullptr;
    WSelectionManager::Shared manager;
};

// A right click selects the entry under it only while nothing is selected; a click outside every entry
// leaves the selection as it is. The pop-up opens in every case.
TEST_F(ListWidget, ARightClickSelectsItsEntryOnlyWhileNothingIsSelected)
{
    ASSERT_EQ(list->view()->count(), 3);
    EXPECT_TRUE(rightClick(centreOf(1)));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
    auto record = manager->findSelectedObject(folders);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->getItems()->getItemCount(), 1u);
    EXPECT_EQ(record->getItems()->getItem(0), folders->getItem(1));

    EXPECT_TRUE(rightClick(centreOf(2)));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1})) << "another entry was selected already";

    list->view()->clearSelection();
    const QPoint below(5, list->view()->visualItemRect(list->view()->item(2)).bottom() + 3);
    ASSERT_LT(below.y(), list->view()->viewport()->height());
    ASSERT_EQ(list->view()->itemAt(below), nullptr);
    EXPECT_TRUE(rightClick(below));
    EXPECT_TRUE(selectedRows().empty());
}

// Every change of the list's selection reaches the selection manager as one deselection of the whole
// container and one selection of all the entries now selected, in the list's order.
TEST_F(ListWidget, ASelectionOfThreeEntriesIsOneDeselectionAndOneSelection)
{
    QSignalSpy selected(manager.get(), &WSelectionManager::itemsSelected);
    list->view()->selectAll();
    ASSERT_EQ(selected.count(), 1);
    auto items = std::dynamic_pointer_cast<MObjectVector>(selected.at(0).at(1).value<MObject::Shared>());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->getItemCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(items->getItem(i), folders->getItem(i)) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(qobject_cast<UiWidget*>(list->view()->itemWidget(list->view()->item(i)))->isSelected());
}

} // namespace
