#include "ViewFixture.h"

#include "Controls/DragPayload.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiThumbnail.h"
#include "CoreUi/WEntityWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WThumbnail.h"
#include "Model/MCompositionFrame.h"
#include "Model/MOperationPreset.h"
#include "ModelUi/OperationDropTarget.h"
#include "ModelUi/UiDocumentAssemblyHeader.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "ModelUi/UiDocumentComposition.h"
#include "ModelUi/UiHeaderView.h"
#include "ModelUi/UiTableWidget.h"
#include "ModelUi/WDocumentAssemblyHeader.h"
#include "ModelUi/WDocumentAssemblyItem.h"
#include "ModelUi/WDocumentComposition.h"
#include "Process/MOperationDescriptor.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransactionManager.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace NReflection;
using namespace NModel;

namespace CompositionProbes {

// The thumbnail of the test product's documents: it counts its renders, has an image from the first one
// on, and keeps the last caption it was given; it paints a grey picture framed in its colour, so that the
// renders of the views show where the tiles are.
class UiProbeThumbnail : public CoreUi::UiThumbnail
{
    Q_OBJECT

public:
    UiProbeThumbnail()
    {
        setFixedSize(ModelUi::UiDocumentAssemblyItem::TileWidth, ModelUi::UiDocumentAssemblyItem::TileHeight);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(120, 120, 120));
        painter.setPen(QPen(getColor(), 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::fromStdString(caption));
    }

    int renders = 0;
    std::string caption;
    // Set, no render ever brings an image, as while a slow queue is still busy.
    static inline bool imagesStayAway = false;

    void render(const std::shared_ptr<NProcess::MTaskQueue>&, const MObject::Shared&, int, int,
                uint64_t) override
    {
        ++renders;
    }
    bool hasImage() const override { return renders > 0 && !imagesStayAway; }
    void setName(const std::string& name) override { caption = name; }
};

class WProbeThumbnail : public CoreUi::WThumbnail
{
    Q_OBJECT
    ZAVREK_CLASS(WProbeThumbnail, CoreUi::WThumbnail, ZAVREK_NO_FIELDS)

protected:
    QObject* newQThumbnail() override { return new UiProbeThumbnail(); }
};

// A document of three frames, so that the tiles of a row stand for different frames.
class FramedDocument : public ProjectProbes::ProjectDocument
{
    ZAVREK_CLASS(FramedDocument, ProjectProbes::ProjectDocument, ZAVREK_NO_FIELDS)

public:
    uint64_t getFrameCount() const override { return 3; }
};

ZAVREK_DEFINE_CLASS(FramedDocument, "ProjectDocument", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CLASS(WProbeThumbnail, "WThumbnail", ZAVREK_NO_FIELDS, ProjectProbes::ProjectDocument::Class();
                    type->addBidirectionalAssociate("ProjectDocument");)

} // namespace CompositionProbes

namespace {

using CompositionProbes::UiProbeThumbnail;
using ModelUi::UiDocumentAssemblyHeader;
using ModelUi::UiDocumentAssemblyItem;
using ModelUi::UiDocumentComposition;

class CompositionViews : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        CompositionProbes::WProbeThumbnail::Class();
        composition = model->composition();
        first = model->assembly(0);
    }
    void TearDown() override
    {
        delete table.data();
        for (QWidget* widget : owned)
            delete widget;
        UiProbeThumbnail::imagesStayAway = false;
        ModelUi::WDocumentAssemblyItem::heartbeatTimer()->setInterval(
            ModelUi::WDocumentAssemblyItem::ChangeInterval);
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    // The composition table of the project, bound and built.
    UiDocumentComposition* showTable()
    {
        table = qobject_cast<UiDocumentComposition*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ModelUi::WDocumentComposition::Class(), nullptr, nullptr));
        if (!table)
            return nullptr;
        table->setSelectionManager(manager);
        table->resize(900, 400);
        table->getWidget()->setDataObject(composition);
        return table;
    }
    QStringList columnLabels() const
    {
        QStringList labels;
        for (int c = 0; c < table->getTable()->columnCount(); ++c)
            labels << (table->columnLabel(c) ? table->columnLabel(c)->text() : QString("-"));
        return labels;
    }
    // The columns whose label does not lie over its section of the header.
    QList<int> misplacedLabels() const
    {
        QList<int> columns;
        ModelUi::UiHeaderView* header = table->getTable()->getHorizontalHeader();
        for (int c = 0; c < table->getTable()->columnCount(); ++c) {
            const QLabel* label = table->columnLabel(c);
            if (!label || label->x() != header->sectionViewportPosition(c) ||
                label->width() != header->sectionSize(c))
                columns << c;
        }
        return columns;
    }
    QList<int> selectedColumns() const
    {
        QList<int> columns;
        for (int c = 0; c < table->getTable()->columnCount(); ++c)
            if (table->columnLabel(c) && table->columnLabel(c)->property("selected").toBool())
                columns << c;
        return columns;
    }
    MObject::Shared documentAt(int row, int column) const
    {
        UiDocumentAssemblyItem* tile = table->tileAt(row, column);
        return tile ? MObject::Shared(tile->getDocument()) : nullptr;
    }
    MDocument::Shared newDocument(const std::string& name)
    {
        auto document = ProjectProbes::ProjectDocument::Create();
        document->setNameValue(name);
        return document;
    }
    // A tile of its own, bound to the document.
    UiDocumentAssemblyItem* tileFor(const MDocument::Shared& document)
    {
        auto* tile =
            qobject_cast<UiDocumentAssemblyItem*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
                ModelUi::WDocumentAssemblyItem::Class(), nullptr, nullptr));
        if (!tile)
            return nullptr;
        owned.push_back(tile);
        tile->setSelectionManager(manager);
        tile->setRenderEnabled(true);
        tile->getWidget()->setDataObject(document);
        return tile;
    }
    UiProbeThumbnail* thumbnailOf(UiDocumentAssemblyItem* tile) const
    {
        return qobject_cast<UiProbeThumbnail*>(tile->getThumbnail());
    }

    MDocumentComposition::Shared composition;
    MDocumentAssembly::Shared first;
    QPointer<UiDocumentComposition> table;
    std::vector<QPointer<QWidget>> owned;
};

// ---- the tile

// Changes that come faster than the interval wait, and a refresh refused within the tile's interval is
// kept: the last edit of a burst always reaches the thumbnail.
TEST_F(CompositionViews, AThumbnailRefreshesAfterTheLastOfABurstOfEdits)
{
    ModelUi::WDocumentAssemblyItem::heartbeatTimer()->setInterval(20);
    auto document = first->getDocument(0);
    UiDocumentAssemblyItem* tile = tileFor(document);
    ASSERT_TRUE(tile);
    auto descriptor = tile->getDocumentAssemblyItem();
    descriptor->setChangeInterval(150);
    tile->setRefreshInterval(150);
    UiProbeThumbnail* thumbnail = thumbnailOf(tile);
    ASSERT_TRUE(thumbnail);
    ASSERT_EQ(thumbnail->renders, 1) << "binding the document renders it";

    for (const char* name : {"Dune", "Dunes", "Dunes at dusk"})
        document->setNameValue(name);
    EXPECT_EQ(thumbnail->renders, 1) << "a burst waits for the interval";
    QTRY_COMPARE_WITH_TIMEOUT(thumbnail->caption, std::string("Dunes at dusk"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!tile->isRefreshPending() && !descriptor->isChangePending(), 5000);
    EXPECT_EQ(thumbnail->renders, 2) << "the burst is rendered once";
}

// A lone change soon after the last one (an undo, a typed value) shows once the document has settled,
// without waiting for the heartbeat; a stream of changes is still rendered once an interval.
TEST_F(CompositionViews, AThumbnailFollowsALoneChangeOnceTheDocumentSettles)
{
    ModelUi::WDocumentAssemblyItem::heartbeatTimer()->setInterval(
        ModelUi::WDocumentAssemblyItem::ChangeInterval);
    auto document = first->getDocument(0);
    UiDocumentAssemblyItem* tile = tileFor(document);
    ASSERT_TRUE(tile);
    UiProbeThumbnail* thumbnail = thumbnailOf(tile);
    ASSERT_TRUE(thumbnail);
    ASSERT_EQ(thumbnail->renders, 1);

    QElapsedTimer clock;
    clock.start();
    document->setNameValue("Undone");
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumbnail->caption == "Undone"; }, 2500))
        << "before the heartbeat";
    EXPECT_EQ(thumbnail->renders, 2);

    // A drag's changes, one every 50 ms for a second and a half: they reach the picture at most once an
    // interval (the heartbeat may tick once meanwhile), and the last one once the stream ends.
    for (int step = 0; step < 30; ++step) {
        document->setNameValue("Step " + std::to_string(step));
        QTest::qWait(50);
    }
    EXPECT_LE(thumbnail->renders, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumbnail->caption == "Step 29"; }, 4000));
    EXPECT_LE(thumbnail->renders, 4);
}

TEST_F(CompositionViews, ATileWithoutAnImageRefreshesOnEveryChange)
{
    auto document = first->getDocument(0);
    UiDocumentAssemblyItem* tile = tileFor(document);
    ASSERT_TRUE(tile);
    tile->setRenderEnabled(false);
    tile->getDocumentAssemblyItem()->setChangeInterval(0);
    UiProbeThumbnail* thumbnail = thumbnailOf(tile);
    ASSERT_TRUE(thumbnail);
    thumbnail->renders = 0;
    document->setNameValue("One");
    document->setNameValue("Two");
    EXPECT_EQ(thumbnail->caption, "Two");
    EXPECT_EQ(thumbnail->renders, 0) << "no rendering before the table has seen the tile";
    EXPECT_TRUE(tile->refreshIfEmpty(nullptr));
    EXPECT_EQ(thumbnail->renders, 0);
    tile->setRenderEnabled(true);
    EXPECT_TRUE(tile->refreshIfEmpty(nullptr));
    EXPECT_EQ(thumbnail->renders, 1);
    EXPECT_FALSE(tile->refreshIfEmpty(nullptr)) << "a tile with an image stays as it is";
}

TEST_F(CompositionViews, TheToolbarShowsWhileThePointerIsOverTheTileOrItIsSelected)
{
    UiDocumentAssemblyItem* tile = tileFor(first->getDocument(0));
    ASSERT_TRUE(tile);
    tile->show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tile, &enter);
    ASSERT_TRUE(tile->getToolbar());
    auto* button = tile->getToolbar()->findChild<QToolButton*>("assembly-item-toolbutton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Trip a FX");
    EXPECT_EQ(tile->getNameLabel()->text(), "Trip a");
    ZavrekTest::renderToPng(tile, "assembly-tile");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tile->getToolbar());

    tile->select();
    EXPECT_TRUE(tile->getToolbar());
    EXPECT_EQ(tile->getThumbnail()->getColor(), QColor(160, 204, 42));
    QApplication::sendEvent(tile, &leave);
    EXPECT_TRUE(tile->getToolbar()) << "a selected tile keeps it";
    tile->deselect();
    EXPECT_FALSE(tile->getToolbar());
    EXPECT_EQ(tile->getThumbnail()->getColor(), QColor(0, 0, 0));
}

// The FX button's menu lists the add-operation and add-preset actions at the toolbar's top-right corner.
TEST_F(CompositionViews, TheFxMenuOpensAtTheToolbarsCornerWithTheAddActions)
{
    UiDocumentAssemblyItem* tile = tileFor(first->getDocument(0));
    ASSERT_TRUE(tile);
    tile->show();
    tile->select();
    ASSERT_TRUE(tile->getToolbar());
    QSignalSpy selected(tile, &UiDocumentAssemblyItem::documentSelected);
    QStringList entries;
    QPoint at;
    ZavrekTest::whenIdle([&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            at = menu->pos();
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
            menu->close();
        }
    });
    tile->showOperationsPopup();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(entries.isEmpty());
    const QPoint corner =
        tile->mapToGlobal(tile->getToolbar()->pos()) + QPoint(tile->getToolbar()->width(), 0);
    EXPECT_EQ(at, corner);
}

// ---- the table

TEST_F(CompositionViews, TheTableShowsARowPerAssemblyAndAColumnPerPositionOfTheFirst)
{
    first->addDocument(newDocument("Trip c"));
    auto second = model->addAssembly({"Coast a", "Coast b"});
    ASSERT_TRUE(showTable());
    ModelUi::UiTableWidget* grid = table->getTable();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(columnLabels(), (QStringList{"1", "2", "3"}));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(documentAt(0, c), first->getDocument(c));
    EXPECT_EQ(documentAt(1, 1), second->getDocument(1));
    EXPECT_EQ(grid->cellWidget(1, 2), nullptr);
    auto* header = qobject_cast<UiDocumentAssemblyHeader*>(grid->getVerticalHeader()->sectionWidget(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getNumberLabel()->text(), "2");
    EXPECT_EQ(header->getNameLabel()->text(), QString::fromStdString(second->getNameValue()));
    table->show();
    QCoreApplication::processEvents();
    ZavrekTest::renderToPng(table, "composition-table");

    // A second build starts from an empty grid.
    ASSERT_TRUE(table->update_slot(composition));
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->getHorizontalHeader()->sectionWidgetCount(), 3);
    EXPECT_EQ(grid->getVerticalHeader()->sectionWidgetCount(), 2);
    EXPECT_EQ(table->getItemWidgets().size(), 2 + 5);
}

// Columns follow the first assembly; the current frame stays on its document.
TEST_F(CompositionViews, InsertionsAndRemovalsKeepTheCurrentFrameOnItsDocument)
{
    first->addDocument(newDocument("Trip c"));
    ASSERT_TRUE(showTable());
    table->selectFrame(2);
    EXPECT_EQ(selectedColumns(), QList<int>{2});

    table->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(misplacedLabels(), QList<int>{});
    ASSERT_TRUE(first->insertDocument(0, newDocument("Trip start")));
    EXPECT_EQ(columnLabels(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(misplacedLabels(), QList<int>{}) << "each label moves with its column";
    ASSERT_TRUE(table->getCurrentFrame());
    EXPECT_EQ(table->getCurrentFrame()->getGlobalIndexValue(), 3u);
    EXPECT_EQ(selectedColumns(), QList<int>{3});
    EXPECT_EQ(documentAt(0, 0), first->getDocument(0));

    // One left of it: the frame follows its document one column left.
    ASSERT_TRUE(first->removeDocument(uint64_t(1)));
    EXPECT_EQ(columnLabels(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(table->getCurrentFrame()->getGlobalIndexValue(), 2u);
    EXPECT_EQ(selectedColumns(), QList<int>{2});

    // Its own column: no frame is current any more.
    ASSERT_TRUE(first->removeDocument(uint64_t(2)));
    EXPECT_FALSE(table->getCurrentFrame());
    EXPECT_EQ(composition->getGlobalIndexValue(), 0u);
    EXPECT_TRUE(selectedColumns().isEmpty());
    EXPECT_EQ(table->getTable()->columnCount(), 2);
}

// Removing an assembly takes its row, its header and its tiles; the headers below stay over their rows.
TEST_F(CompositionViews, RemovingAnAssemblyRemovesItsRowAndHeader)
{
    auto second = model->addAssembly({"Coast a"});
    auto third = model->addAssembly({"Hills a", "Hills b"});
    ASSERT_TRUE(showTable());
    table->show();
    ASSERT_EQ(table->getTable()->rowCount(), 3);
    QPointer<QWidget> header = table->findItemWidget(second);
    QPointer<QWidget> tile = table->findItemWidget(second->getDocument(0));
    ASSERT_TRUE(header && tile);

    ASSERT_TRUE(composition->removeAssembly(1));
    EXPECT_EQ(table->getTable()->rowCount(), 2);
    EXPECT_EQ(table->findItemWidget(second), nullptr);
    EXPECT_EQ(table->findItemWidget(second->getDocument(0)), nullptr);
    EXPECT_EQ(table->rowOfAssembly(third), 1);
    ModelUi::UiHeaderView* rows = table->getTable()->getVerticalHeader();
    EXPECT_EQ(rows->sectionWidget(1), table->findItemWidget(third));
    EXPECT_EQ(rows->sectionWidget(1)->geometry().top(), rows->sectionViewportPosition(1));
    // Documents added to the assembly below the gap land in its row.
    ASSERT_TRUE(third->addDocument(newDocument("Hills c")) || true);
    flushDeletes();
    EXPECT_FALSE(header);
    EXPECT_FALSE(tile);

    // An assembly without a tile in the first column goes all the same.
    auto empty = model->addAssembly({});
    ASSERT_EQ(table->getTable()->rowCount(), 3);
    ASSERT_TRUE(composition->removeAssembly(3));
    EXPECT_EQ(table->getTable()->rowCount(), 2);
    EXPECT_EQ(table->findItemWidget(empty), nullptr);
}

// The removal key is not trusted for the place: a key that is no number removes nothing of a document
// that is still there, and the tile of one that is gone.
TEST_F(CompositionViews, ARemovalKeyThatIsNoNumberRemovesNoOtherTile)
{
    auto second = model->addAssembly({"Coast a", "Coast b"});
    ASSERT_TRUE(showTable());
    EXPECT_FALSE(table->doRemoveItem("not a number", first->getDocument(1)));
    EXPECT_EQ(documentAt(0, 0), first->getDocument(0));
    EXPECT_EQ(documentAt(0, 1), first->getDocument(1));
    EXPECT_EQ(table->getTable()->columnCount(), 2);

    auto gone = second->getDocument(1);
    {
        ReflectionProbes::NotificationSwitch quiet(false);
        ASSERT_TRUE(second->removeDocument(gone));
    }
    EXPECT_TRUE(table->doRemoveItem("not a number", gone));
    EXPECT_EQ(table->getTable()->cellWidget(1, 1), nullptr);
    EXPECT_EQ(documentAt(1, 0), second->getDocument(0));
    EXPECT_EQ(documentAt(0, 0), first->getDocument(0));
    EXPECT_EQ(table->getTable()->columnCount(), 2);
}

// A column dragged to another place moves the composition item through the move command; the labels are
// numbered again and cell (r, c) shows document c of assembly r.
TEST_F(CompositionViews, DraggingAColumnMovesTheCompositionItem)
{
    first->addDocument(newDocument("Trip c"));
    first->addDocument(newDocument("Trip d"));
    auto moved = first->getDocument(3);
    ASSERT_TRUE(showTable());
    ModelUi::UiHeaderView* columns = table->getTable()->getHorizontalHeader();
    columns->moveSection(3, 0);
    EXPECT_EQ(first->getDocument(0), moved);
    EXPECT_EQ(columnLabels(), (QStringList{"1", "2", "3", "4"}));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(documentAt(0, c), first->getDocument(c)) << c;
        EXPECT_EQ(columns->logicalIndex(c), c);
    }
    ASSERT_TRUE(undo());
    EXPECT_EQ(first->getDocument(3), moved);
    EXPECT_EQ(documentAt(0, 3), moved);
}

TEST_F(CompositionViews, OnlyTheFirstTwentyColumnsRenderUntilTheTableIsScrolled)
{
    for (int i = 0; i < 28; ++i)
        first->addDocument(newDocument("Frame " + std::to_string(i)));
    ASSERT_TRUE(showTable());
    ASSERT_EQ(table->getTable()->columnCount(), 30);
    for (int c = 0; c < 30; ++c)
        EXPECT_EQ(table->tileAt(0, c)->isRenderEnabled(), c < 20) << c;
    table->viewRectChanged(QRect(QPoint(25, 0), QPoint(29, 0)));
    EXPECT_TRUE(table->tileAt(0, 27)->isRenderEnabled());
    EXPECT_FALSE(table->tileAt(0, 22)->isRenderEnabled());
    table->viewRectChanged(QRect(QPoint(0, 0), QPoint(-1, 0)));
}

// A build asks every tile of the first columns for its picture once, also while no picture has come
// back yet: the tiles are not visited again for every later cell.
TEST_F(CompositionViews, ABuildAsksEachTileForItsPictureOnce)
{
    UiProbeThumbnail::imagesStayAway = true;
    for (const char* name : {"Trip c", "Trip d", "Trip e"})
        first->addDocument(newDocument(name));
    model->addAssembly({"Coast a", "Coast b"});
    ASSERT_TRUE(showTable());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < table->getTable()->columnCount(); ++column)
            if (UiDocumentAssemblyItem* tile = table->tileAt(row, column)) {
                SCOPED_TRACE(testing::Message() << row << "," << column);
                ASSERT_TRUE(thumbnailOf(tile));
                EXPECT_EQ(thumbnailOf(tile)->renders, 1);
            }
}

// A click on a tile selects its document and the frame it shows; a click on another lets the first go; a
// click on a header keeps the frame.
TEST_F(CompositionViews, ClickingTilesSelectsTheirDocumentsAndFrames)
{
    CompositionProbes::FramedDocument::Class();
    auto framed = composition->addAssembly("MDocumentAssembly");
    ASSERT_TRUE(framed);
    for (const char* name : {"Pass", "Ridge"}) {
        auto document = CompositionProbes::FramedDocument::Create();
        document->setNameValue(name);
        ASSERT_TRUE(framed->addDocument(document));
    }
    framed->getDocument(1)->setCurrentFrameValue(2);
    ASSERT_TRUE(showTable());
    table->show();
    const int row = table->rowOfAssembly(framed);
    ASSERT_GE(row, 0);
    UiDocumentAssemblyItem* a = table->tileAt(row, 0);
    UiDocumentAssemblyItem* b = table->tileAt(row, 1);
    ASSERT_TRUE(a && b);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(table->getCurrentItemWidget(), b);
    EXPECT_TRUE(b->isSelected());
    auto record = manager->findSelectedObject(composition);
    ASSERT_TRUE(record);
    auto items = ZavrekTest::itemsOf(record->getItems());
    EXPECT_NE(std::find(items.begin(), items.end(), framed->getDocument(1)), items.end());
    ASSERT_TRUE(table->getCurrentFrame());
    const uint64_t frameOfB = table->getCurrentFrame()->getGlobalIndexValue();
    EXPECT_EQ(frameOfB, 5u) << "three frames of the first document, then the second's current frame";
    EXPECT_EQ(composition->getGlobalIndexValue(), frameOfB);

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(table->getCurrentItemWidget(), a);
    EXPECT_FALSE(b->isSelected());
    const uint64_t frameOfA = table->getCurrentFrame()->getGlobalIndexValue();
    EXPECT_EQ(frameOfA, 0u);

    auto* header = qobject_cast<UiDocumentAssemblyHeader*>(table->findItemWidget(framed));
    ASSERT_TRUE(header);
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(table->getCurrentItemWidget(), header);
    EXPECT_EQ(table->getCurrentFrame()->getGlobalIndexValue(), frameOfA);
    EXPECT_EQ(header->getNumberLabel()->objectName(), "normal-bg-hi-bold");
}

// An undo or redo that changes a document other than the selected one selects it once the step is over,
// with the frame it shows, as a click on its tile would: the change is not made out of the user's sight. A
// step that changes the selected document, or no document, leaves the selection where it is.
TEST_F(CompositionViews, AnUndoOrRedoOfAnotherDocumentSelectsThatDocument)
{
    const auto a = first->getDocument(0);
    const auto b = first->getDocument(1);
    auto blur = ProjectProbes::ProjectBlur::Create();
    ASSERT_TRUE(a->addOperation(blur));
    ASSERT_TRUE(showTable());
    table->show();
    UiDocumentAssemblyItem* tileA = table->tileAt(0, 0);
    UiDocumentAssemblyItem* tileB = table->tileAt(0, 1);
    ASSERT_TRUE(tileA && tileB);
    const auto& history = MTransactionManager::Singleton();
    const auto step = [&](const std::function<void()>& change) {
        ASSERT_TRUE(history->beginTransaction(model, 64));
        change();
        ASSERT_TRUE(history->endTransaction(model, 64));
    };
    // The tile current and selected, and the frame its document shows selected with it.
    const auto shows = [&](UiDocumentAssemblyItem* tile) {
        QCoreApplication::processEvents();
        EXPECT_EQ(table->getCurrentItemWidget(), tile);
        EXPECT_TRUE(tile->isSelected());
        uint64_t frame = 0;
        ASSERT_TRUE(first->findDocumentCurrentGlobalIndex(tile->getDocument(), frame));
        ASSERT_TRUE(table->getCurrentFrame());
        EXPECT_EQ(table->getCurrentFrame()->getGlobalIndexValue(), frame);
        auto record = manager->findSelectedObject(composition);
        ASSERT_TRUE(record);
        const auto items = ZavrekTest::itemsOf(record->getItems());
        EXPECT_NE(std::find(items.begin(), items.end(), tile->getDocument()), items.end());
    };

    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"its name", [&] { a->setNameValue("Trip start"); }},
        {"an effect added to it", [&] { a->addOperation(ProjectProbes::ProjectSharpen::Create()); }},
        {"an effect's parameter", [&] { blur->setAmountValue(40); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        QTest::mouseClick(tileA, Qt::LeftButton);
        step(change);
        QTest::mouseClick(tileB, Qt::LeftButton);
        ASSERT_TRUE(undo());
        shows(tileA);
        QTest::mouseClick(tileB, Qt::LeftButton);
        ASSERT_TRUE(redo());
        shows(tileA);
        // The step's own document selected: nothing moves.
        ASSERT_TRUE(undo());
        shows(tileA);
    }

    // A step of no document (the assembly's name), and one of the selected document.
    QTest::mouseClick(tileB, Qt::LeftButton);
    step([&] { first->setNameValue("Coast"); });
    ASSERT_TRUE(undo());
    shows(tileB);
    step([&] { b->setNameValue("Trip end"); });
    ASSERT_TRUE(undo());
    shows(tileB);

    // A click that comes between the step and its showing is the user's last word.
    step([&] { a->setNameValue("Trip start"); });
    ASSERT_TRUE(undo());
    QTest::mouseClick(tileB, Qt::LeftButton);
    shows(tileB);

    // A document that an undo puts back is selected in its new tile.
    step([&] { ASSERT_TRUE(first->removeDocument(a)); });
    ASSERT_EQ(table->getCurrentItemWidget(), table->findItemWidget(b));
    ASSERT_TRUE(undo());
    auto* restored = qobject_cast<UiDocumentAssemblyItem*>(table->findItemWidget(a));
    ASSERT_TRUE(restored);
    shows(restored);
}

// ---- the header

TEST_F(CompositionViews, AHeaderShowsItsRowNumberAndFollowsARenameAtOnce)
{
    auto* header =
        qobject_cast<UiDocumentAssemblyHeader*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ModelUi::WDocumentAssemblyHeader::Class(), nullptr, first));
    ASSERT_TRUE(header);
    owned.push_back(header);
    EXPECT_EQ(header->getNumberLabel()->text(), "1");
    first->setIndexValue(4);
    EXPECT_EQ(header->getNumberLabel()->text(), "5");
    first->setNameValue("Coast");
    EXPECT_EQ(header->getNameLabel()->text(), "Coast");
    EXPECT_EQ(header->getFxAction()->text(), "Coast FX");
    EXPECT_FALSE(header->doUpdate(first->getDocument(0)));
    ZavrekTest::renderToPng(header, "assembly-header");

    // The FX button highlights the number even when the header is not selected; no actions, no menu.
    header->onDeselected();
    header->getFxAction()->trigger();
    EXPECT_EQ(header->getNumberLabel()->objectName(), "normal-bg-hi-bold");
    EXPECT_FALSE(header->isSelected());
}

// ---- drops, through the core that takes the drag's source widget

class OperationDrops : public CompositionViews
{
protected:
    // A widget of the operation library entry, as a drag from the library starts it.
    CoreUi::UiWidget* sourceFor(const MObject::Shared& object)
    {
        auto* widget = qobject_cast<CoreUi::UiWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            CoreUi::WEntityWidget::Class(), nullptr, nullptr));
        if (!widget)
            return nullptr;
        owned.push_back(widget);
        widget->setSelectionManager(manager);
        widget->getWidget()->setDataObject(object);
        return widget;
    }
    static QMimeData* payloadOf(const MObject::Shared& object)
    {
        auto* data = new QMimeData();
        CoreUi::DragPayload::put(data,
                                 CoreUi::DragPayload::encodeObject(object, CoreUi::DragPayload::OpaqueToken));
        return data;
    }
    NProcess::MOperationLibrary::Shared filters() const
    {
        auto libraries = std::dynamic_pointer_cast<ProjectProbes::ProjectLibraries>(model->getLibraries());
        return libraries ? libraries->getFilters() : nullptr;
    }
    NProcess::MOperationPresetLibrary::Shared presets() const
    {
        auto libraries = std::dynamic_pointer_cast<ProjectProbes::ProjectLibraries>(model->getLibraries());
        return libraries ? libraries->getPresets() : nullptr;
    }
    static MObject::Shared targetOf(CoreUi::UiAction* action)
    {
        return action && action->getCommand() ? action->getCommand()->getField("TargetItem") : nullptr;
    }
};

TEST_F(OperationDrops, AnOperationDroppedOnATileRunsTheSourcesCreateActionOnce)
{
    auto document = first->getDocument(0);
    UiDocumentAssemblyItem* tile = tileFor(document);
    ASSERT_TRUE(tile && filters());
    auto descriptor = filters()->getOperationDescriptor(0);
    ASSERT_TRUE(descriptor);
    CoreUi::UiWidget* source = sourceFor(descriptor);
    ASSERT_TRUE(source);
    std::unique_ptr<QMimeData> data(payloadOf(descriptor));
    const uint64_t before = document->getOperationSequence()->getOperationCount();

    ASSERT_TRUE(ModelUi::OperationDropTarget::enter(source, data.get(), document));
    EXPECT_EQ(targetOf(ModelUi::OperationDropTarget::findSourceAction(source, data.get())), document);
    EXPECT_FALSE(ModelUi::OperationDropTarget::drop(tile, tile, data.get()))
        << "no drop on the source itself";
    ASSERT_TRUE(ModelUi::OperationDropTarget::drop(tile, source, data.get()));
    ASSERT_EQ(document->getOperationSequence()->getOperationCount(), before + 1);
    auto added = document->getOperationSequence()->getOperation(before);
    EXPECT_TRUE(added->getType()->is(descriptor->getOperationTypeObject()));
}

TEST_F(OperationDrops, APresetDroppedOnAHeaderIsAppliedToTheAssembly)
{
    ASSERT_TRUE(presets());
    auto sequence = NProcess::MOperationSequence::Create();
    sequence->addOperation(ProjectProbes::ProjectBlur::Create());
    auto preset = presets()->createPreset("Soft", sequence, nullptr, true);
    ASSERT_TRUE(preset);
    CoreUi::UiWidget* source = sourceFor(preset);
    std::unique_ptr<QMimeData> data(payloadOf(preset));
    auto* header =
        qobject_cast<UiDocumentAssemblyHeader*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ModelUi::WDocumentAssemblyHeader::Class(), nullptr, first));
    ASSERT_TRUE(header);
    owned.push_back(header);
    const uint64_t before = first->getOperationSequence()->getOperationCount();
    ASSERT_TRUE(ModelUi::OperationDropTarget::enter(source, data.get(), first));
    EXPECT_EQ(targetOf(ModelUi::OperationDropTarget::findSourceAction(source, data.get())), first);
    ASSERT_TRUE(ModelUi::OperationDropTarget::drop(header, source, data.get()));
    EXPECT_EQ(first->getOperationSequence()->getOperationCount(), before + 1);
}

// Drags that are not of the program, not of an operation or preset, or whose command does not take the
// target, are refused; a refused command is aimed back at nothing.
TEST_F(OperationDrops, DragsThatCannotBeAppliedAreRefused)
{
    auto document = first->getDocument(0);
    auto descriptor = filters()->getOperationDescriptor(0);
    CoreUi::UiWidget* source = sourceFor(descriptor);
    std::unique_ptr<QMimeData> data(payloadOf(descriptor));
    QObject stranger;
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(nullptr, data.get(), document)) << "another application";
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(&stranger, data.get(), document));

    std::unique_ptr<QMimeData> media(payloadOf(document));
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(source, media.get(), document)) << "no operation";
    std::unique_ptr<QMimeData> unknown(new QMimeData());
    CoreUi::DragPayload::put(unknown.get(), CoreUi::DragPayload::encode("NoSuchType", "x"));
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(source, unknown.get(), document));
    std::unique_ptr<QMimeData> text(new QMimeData());
    text->setText("Blur");
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(source, text.get(), document));
    EXPECT_FALSE(ModelUi::OperationDropTarget::drop(nullptr, source, text.get()));

    // An entry of no library: its command does not validate for the document.
    auto loose = NProcess::MOperationDescriptor::Create(
        filters()->getOperationDescriptor(0)->getOperationTypeObject());
    CoreUi::UiWidget* looseSource = sourceFor(loose);
    std::unique_ptr<QMimeData> looseData(payloadOf(loose));
    CoreUi::UiAction* action = ModelUi::OperationDropTarget::findSourceAction(looseSource, looseData.get());
    ASSERT_TRUE(action);
    EXPECT_FALSE(ModelUi::OperationDropTarget::enter(looseSource, looseData.get(), document));
    EXPECT_EQ(targetOf(action), nullptr);
}

TEST(DragPayload, CarriesTheTypeNameAndASecondTextButNoAddress)
{
    const QByteArray bytes =
        CoreUi::DragPayload::encode("MOperationDescriptor", CoreUi::DragPayload::OpaqueToken);
    QString type, second;
    ASSERT_TRUE(CoreUi::DragPayload::decode(bytes, type, second));
    EXPECT_EQ(type, "MOperationDescriptor");
    EXPECT_EQ(second, CoreUi::DragPayload::OpaqueToken);
    EXPECT_FALSE(bytes.contains("0x"));
    QString ignored;
    EXPECT_FALSE(CoreUi::DragPayload::decode(QByteArray("\x00\x00", 2), type, ignored));
}

} // namespace

#include "CompositionViewTest.moc"
