// The operation library as a tool box of its groups, each page a list of tiles: what the pages and tiles
// show, the page icons following the open page, and the payload and image of a tile's drag.

#include "Controls/DragPayload.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationGroup.h"
#include "Process/MOperationLibrary.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "ProcessUi/UiOperationDescriptorList.h"
#include "ProcessUi/UiOperationLibrary.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBox>

#include <gtest/gtest.h>

using namespace NReflection;

namespace {

// Each test stores the view it builds in widget, so the view is freed even when a failed ASSERT
// leaves the test early.
class OperationLibraryView : public ZavrekTest::ProjectViewFixture
{
protected:
    void TearDown() override
    {
        // The view goes before the base fixture, because it shows objects of that fixture's
        // project. If a test stopped before building one, the pointer is still null and the delete
        // does nothing.
        delete widget;
        ZavrekTest::ProjectViewFixture::TearDown();
    }
    NProcess::MOperationLibrary::Shared filters() const
    {
        // The cast gives null both for a project without libraries and for libraries of another
        // type, so each test asserts the result before using it.
        auto libraries = std::dynamic_pointer_cast<ProjectProbes::ProjectLibraries>(model->getLibraries());
        return libraries ? libraries->getFilters() : nullptr;
    }
    QWidget* widget = nullptr;
};

// Icons have no comparison by content, so the icon is rendered at the size of the pixmap it is
// measured against. Both sides are brought to ARGB32, since two QImages of different formats do
// not compare equal even if they look the same.
QImage imageOf(const QIcon& icon, const QPixmap& like)
{
    return icon.pixmap(like.size()).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(OperationLibraryView, ShowsOnePagePerGroupWithATilePerOperation)
{
    auto library = filters();
    ASSERT_TRUE(library);
    // The view is asked for by key through the factory, and the cast below proves that the library
    // is mapped to this class of view.
    widget = CoreUi::WObjectFactory::Singleton()->createWidget(library, nullptr, "UI.Widget");
    auto* view = qobject_cast<ProcessUi::UiOperationLibrary*>(widget);
    ASSERT_TRUE(view);
    auto groups = library->getOperationGroups();
    // Two groups are the minimum, because page 1 is opened further down and needs another page to
    // differ from.
    ASSERT_TRUE(groups && groups->getItemCount() >= 2);
    QToolBox* box = view->getToolBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(uint64_t(box->count()), groups->getItemCount());

    ProcessUi::UiOperationDescriptorItem* blur = nullptr;
    for (int page = 0; page < box->count(); ++page) {
        auto group = groups->getItem(page);
        EXPECT_EQ(box->itemText(page).toStdString(), group->getNameValue());
        auto* list = qobject_cast<ProcessUi::UiOperationDescriptorList*>(box->widget(page));
        ASSERT_TRUE(list) << page;
        EXPECT_EQ(list->view()->selectionMode(), QAbstractItemView::NoSelection);
        EXPECT_EQ(list->view()->objectName(), "UiOperationDescriptorList");
        // The counts must agree before the inner loop starts, since row indexes both the list
        // items and the group's descriptors.
        ASSERT_EQ(uint64_t(list->view()->count()), group->getOperationDescriptorCount()) << page;
        for (int row = 0; row < list->view()->count(); ++row) {
            // A list item without a widget of its own gives null here, which the next assertion
            // reports instead of a crash.
            auto* tile = qobject_cast<ProcessUi::UiOperationDescriptorItem*>(
                list->view()->itemWidget(list->view()->item(row)));
            ASSERT_TRUE(tile && tile->getTitleLabel());
            auto descriptor = group->getOperationDescriptor(uint64_t(row));
            // The operation type's label, not the descriptor's own.
            auto label = std::dynamic_pointer_cast<MString>(
                descriptor->getOperationTypeObject()->findDecoration("Info.Label"));
            ASSERT_TRUE(label);
            EXPECT_EQ(tile->getTitleLabel()->text().toStdString(), label->getValue());
            // The title stands in column 1 whether an icon takes column 0 or not.
            int gridRow = -1, column = -1, rowSpan = 0, columnSpan = 0;
            // The position comes back through the four pointers. A label missing from the grid has
            // index -1, which leaves column at its initial -1, so the check on it fails.
            tile->getGrid()->getItemPosition(tile->getGrid()->indexOf(tile->getTitleLabel()), &gridRow,
                                             &column, &rowSpan, &columnSpan);
            EXPECT_EQ(column, 1);
            if (label->getValue() == "Blur")
                blur = tile;
        }
    }

    // The open page carries the expanded icon, the others the collapsed one.
    if (!view->getExpandedPixmap().isNull() && !view->getCollapsedPixmap().isNull()) {
        // The page is changed after the build, so the icons have to follow the switch and not just
        // be right at the start. With page 1 open, page 0 must show the collapsed pixmap.
        box->setCurrentIndex(1);
        for (int page = 0; page < box->count(); ++page)
            EXPECT_EQ(imageOf(box->itemIcon(page), view->getExpandedPixmap()),
                      (page == 1 ? view->getExpandedPixmap() : view->getCollapsedPixmap())
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32))
                << page;
    }

    // A drag carries the descriptor's type name and a second text that names nothing, under the
    // title padded by three blanks.
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->dragLabelText(), "   Blur   ");
    // No QDrag is started that would take the data over, so the test owns it and frees it through
    // the unique_ptr.
    std::unique_ptr<QMimeData> data(blur->createDragData());
    ASSERT_TRUE(data && data->hasFormat(CoreUi::DragPayload::MimeType));
    QString typeName, second;
    ASSERT_TRUE(CoreUi::DragPayload::decode(data->data(CoreUi::DragPayload::MimeType), typeName, second));
    // The name is that of the descriptor class, not of the blur operation the tile stands for.
    EXPECT_EQ(typeName.toStdString(), NProcess::MOperationDescriptor::Class()->getNameValue());
    EXPECT_EQ(second, CoreUi::DragPayload::OpaqueToken);

    // A second build shows the library once.
    view->doUpdate(library);
    // The search is recursive and nothing flushes deferred deletes first, so an old tool box
    // merely queued for deletion would still be counted. The box and blur pointers taken earlier
    // belong to the first build and are not used again after it.
    EXPECT_EQ(view->findChildren<QToolBox*>().size(), 1);
}

TEST_F(OperationLibraryView, ADoubleClickOnATileAddsItsOperationToTheSelectedDocument)
{
    auto library = filters();
    ASSERT_TRUE(library);
    // The new assembly brings exactly one document, whose sequence is the one watched below.
    auto assembly = model->addAssembly({"Harbour"});
    ASSERT_TRUE(assembly && assembly->getDocumentCount() == 1);
    auto document = assembly->getDocument(0);
    widget = CoreUi::WObjectFactory::Singleton()->createWidget(library, nullptr, "UI.Widget");
    auto* view = qobject_cast<ProcessUi::UiOperationLibrary*>(widget);
    ASSERT_TRUE(view && view->getToolBox());
    // The tile learns the target document from this manager's context, so the manager has to be
    // set before the first double click.
    view->setSelectionManager(manager);
    ProcessUi::UiOperationDescriptorItem* blur = nullptr;
    for (auto* tile : view->findChildren<ProcessUi::UiOperationDescriptorItem*>())
        if (tile->getTitleLabel() && tile->getTitleLabel()->text() == "Blur")
            blur = tile;
    ASSERT_TRUE(blur);
    const auto doubleClick = [&] {
        // The event is built by hand with matching local and global positions. sendEvent delivers
        // it synchronously, so the sequence can be checked as soon as the lambda returns.
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), blur->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(blur, &twice);
    };
    auto sequence = document->getOperationSequence();
    ASSERT_TRUE(sequence);

    // Nothing selected: nothing to add to.
    doubleClick();
    EXPECT_EQ(sequence->getOperationCount(), 0u);
    // The selected document gets the operation, one undo step.
    ASSERT_TRUE(manager->getContext()->addContextItem(document));
    doubleClick();
    ASSERT_EQ(sequence->getOperationCount(), 1u);
    // The descriptor leads to an operation of the concrete blur type, so the count alone would not
    // be enough here.
    EXPECT_TRUE(sequence->getOperation(0)->getType()->is(ProjectProbes::ProjectBlur::Class()));
    ASSERT_TRUE(undo());
    EXPECT_EQ(sequence->getOperationCount(), 0u);
}
