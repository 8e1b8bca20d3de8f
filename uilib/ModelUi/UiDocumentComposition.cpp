/*
 * Lays a composition out as a table with a row for each assembly, headed by a
 * UiDocumentAssemblyHeader, and a tile for each document. Single changes arrive through
 * doAddItem(), doUpdateItem() and doRemoveItem(), while doUpdate() rebuilds the grid. The first
 * row decides the columns: a document added or removed there adds or removes one, and the other
 * rows fill or empty cells. The table, the section widgets of both headers and the container's
 * registry of item widgets have to change together. Selecting a tile also selects a frame, kept in
 * m_currentFrame, whose index tells which column is marked.
 */
#include "ModelUi/UiDocumentComposition.h"

#include "Command/MCommand.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "ModelUi/UiDocumentAssemblyHeader.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "ModelUi/UiHeaderView.h"
#include "ModelUi/UiTableWidget.h"
#include "ModelUi/WDocumentAssemblyHeader.h"
#include "ModelUi/WDocumentAssemblyItem.h"
#include "Process/MOperationTask.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace ModelUi {

using namespace NReflection;
using NModel::MDocument;
using NModel::MDocumentAssembly;

UiDocumentComposition::UiDocumentComposition(QWidget* parent) : CoreUi::UiContainerWidget(parent)
{
    setAcceptDrops(true);
}

UiDocumentComposition::~UiDocumentComposition()
{
    m_currentFrame.reset();
}

std::shared_ptr<NModel::MDocumentComposition> UiDocumentComposition::composition() const
{
    auto descriptor = getDocumentComposition();
    return descriptor ? descriptor->getComposition() : nullptr;
}

bool UiDocumentComposition::initialize()
{
    CoreUi::UiContainerWidget::initialize();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_table = new UiTableWidget(this);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The current item is kept by the container and not by the table, so the table's own selection
    // and dragging are switched off. Dragging stays on for the column header alone.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setDragEnabled(false);
    m_table->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_table->setDragDropOverwriteMode(false);
    m_table->setAlternatingRowColors(true);

    UiHeaderView* columns = m_table->getHorizontalHeader();
    columns->setFixedHeight(HeaderHeight);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // With tile-sized sections from the start, addDocumentCell() mostly finds the right size and
    // can skip a costly resize.
    columns->setDefaultSectionSize(UiDocumentAssemblyItem::TileWidth);
    columns->setSectionsMovable(true);
    columns->setDragDropMode(QAbstractItemView::InternalMove);
    columns->setDragDropOverwriteMode(false);
    columns->setDragEnabled(true);
    columns->setDropIndicatorShown(true);
    UiHeaderView* rows = m_table->getVerticalHeader();
    rows->setFixedWidth(RowHeaderWidth);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(UiDocumentAssemblyItem::TileHeight);

    connect(columns, &QHeaderView::sectionMoved, this, &UiDocumentComposition::columnMoved);
    connect(m_table, &UiTableWidget::viewRectChanged, this, &UiDocumentComposition::viewRectChanged);
    layout->addWidget(m_table);
    return true;
}

void UiDocumentComposition::clearGrid()
{
    // The registry is emptied first: addAssemblyRow() refuses an assembly that still has a
    // registered widget, so leftovers would keep rows out of the rebuilt grid.
    removeAllItemWidgets();
    UiHeaderView* rows = m_table->getVerticalHeader();
    // The headers are item widgets, deleted later by the container; the labels are the header's own.
    while (rows->sectionWidgetCount() > 0)
        if (QWidget* header = rows->takeSectionWidget(0))
            header->hide();
    UiHeaderView* columns = m_table->getHorizontalHeader();
    while (columns->sectionWidgetCount() > 0)
        columns->removeSectionWidget(0);
    m_table->setRowCount(0);
    // With no columns left, the first row of the next build can reserve its columns in one go.
    m_table->setColumnCount(0);
}

bool UiDocumentComposition::doUpdate(const MObject::Shared&)
{
    if (!m_table)
        return false;
    // A rebuild starts from an empty grid: what an earlier build made would otherwise stay as duplicates.
    clearGrid();
    auto composition = this->composition();
    if (!composition)
        return false;
    const auto assemblies = composition->getAssemblyValues();
    // While the flag is set, added tiles do not trigger enableInitialColumns() one by one; it runs
    // once when the grid is complete.
    m_rebuilding = true;
    for (uint64_t i = 0; i < assemblies.size(); ++i)
        if (assemblies[i] && assemblies[i]->getIndex())
            doAddItem(i, MIndex::ToString(assemblies[i]->getIndexValue()), assemblies[i]);
    m_rebuilding = false;
    enableInitialColumns();
    return true;
}

// The type of the object decides what the index means: the row for an assembly, the column for a
// document.
bool UiDocumentComposition::doAddItem(NCore::Index theIndex, const NCore::String&,
                                      const MObject::Shared& theObject)
{
    if (!theObject || !m_table)
        return false;
    // Qt counts rows and columns in int, so a larger index is cut to INT32_MAX before the cast.
    // The functions called below then hold it against the size of the table.
    const int position = int(std::min<NCore::Index>(theIndex, INT32_MAX));
    if (auto assembly = MDocumentAssembly::Cast(theObject)) {
        (void)addAssemblyRow(position, assembly);
    } else if (auto document = MDocument::Cast(theObject)) {
        (void)addDocumentCell(position, document);
        // While nothing is current, an added document causes the first registered widget to be
        // selected, so a freshly filled grid gets a current item.
        if (!getCurrentItemWidget())
            selectFirstItemWidget();
    }
    return false;
}

void UiDocumentComposition::selectFirstItemWidget()
{
    const QList<QWidget*> widgets = getItemWidgets();
    if (!widgets.isEmpty())
        selectItemWidget(qobject_cast<CoreUi::UiWidget*>(widgets.first()));
}

// The row is found by the header widget and not by the assembly's own index, so it is right even
// when the model's indexes have moved on and the grid has not followed yet. The result is -1 for a
// null assembly or one without a header.
int UiDocumentComposition::rowOfAssembly(const std::shared_ptr<MDocumentAssembly>& assembly) const
{
    QWidget* header = assembly ? findItemWidget(assembly) : nullptr;
    if (!header || !m_table)
        return -1;
    const UiHeaderView* rows = m_table->getVerticalHeader();
    for (int i = 0; i < rows->sectionWidgetCount(); ++i)
        if (rows->sectionWidget(i) == header)
            return i;
    return -1;
}

bool UiDocumentComposition::addAssemblyRow(int row, const std::shared_ptr<MDocumentAssembly>& assembly)
{
    // A repeated report of the same assembly adds no second row.
    if (findItemWidget(assembly))
        return false;
    auto* header =
        qobject_cast<UiDocumentAssemblyHeader*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            WDocumentAssemblyHeader::Class(), this, nullptr));
    // Deleting a null pointer does nothing, so one branch serves both failures.
    if (!header || !header->getWidget()) {
        delete header;
        return false;
    }
    // A position past the end is pulled back: if doUpdate() skipped entry 1 of the list, entry 2
    // asks for row 2 of a table with one row and gets row 1.
    row = qBound(0, row, m_table->rowCount());
    m_table->insertRow(row);
    header->getWidget()->setDataObject(assembly);
    // addDocumentCell() finds its row through rowOfAssembly(), which needs both this registration
    // and the section widget inserted below. Both therefore come before the documents.
    addItemWidget(assembly, header);
    m_table->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    UiHeaderView* rows = m_table->getVerticalHeader();
    rows->insertSectionWidget(row, header);
    if (rows->sectionSize(row) != header->minimumHeight())
        rows->resizeSection(row, header->minimumHeight());
    auto documents = assembly->getDocuments();
    if (!documents || documents->getItemCount() == 0)
        return true;
    // Saved rather than simply cleared at the end: when doUpdate() is the caller, the flag must
    // stay set for the rows that follow.
    const bool outer = m_rebuilding;
    m_rebuilding = true;
    // The first row of an empty grid makes its columns in one go: inserting them one by one lays out
    // every cell widget again for each new column.
    if (row == 0 && m_table->columnCount() == 0) {
        // addDocumentCell() uses the reserved columns up from the left. For five entries of which
        // one is null, five columns are made, four are taken and one stays reserved.
        m_reservedColumns = int(std::min<uint64_t>(documents->getItemCount(), INT32_MAX));
        m_table->setColumnCount(m_reservedColumns);
    }
    for (uint64_t j = 0; j < documents->getItemCount(); ++j)
        if (auto document = documents->getItem(j))
            doAddItem(j, MIndex::ToString(j), document);
    // Columns that no document took are cut off at the right end; in the case of five entries with
    // one null, the table goes from five columns to four.
    if (m_reservedColumns > 0) {
        m_table->setColumnCount(m_table->columnCount() - m_reservedColumns);
        m_reservedColumns = 0;
    }
    m_rebuilding = outer;
    if (!outer)
        enableInitialColumns();
    return true;
}

bool UiDocumentComposition::addDocumentCell(int column, const std::shared_ptr<MDocument>& document)
{
    // The row follows from the document's assembly, so the assembly's header has to stand in the
    // grid before its documents are added.
    auto assembly = document->getDocumentAssembly();
    const int row = rowOfAssembly(assembly);
    if (row < 0)
        return false;
    // Only the first row makes columns: a document beyond them has no cell to stand in.
    if (row != 0 && column >= m_table->columnCount())
        return false;
    // A document shown elsewhere already (taken over from another assembly) leaves its old cell.
    if (findItemWidget(document))
        (void)removeDocumentCell(column, document);
    auto* tile = qobject_cast<UiDocumentAssemblyItem*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
        WDocumentAssemblyItem::Class(), this, nullptr));
    if (!tile || !tile->getWidget()) {
        delete tile;
        return false;
    }
    // Rows below the first put their tile into an existing column; the column count, the labels
    // and the current frame stay as they are.
    if (row != 0) {
        m_table->setCellWidget(row, column, tile);
        tile->getWidget()->setDataObject(document);
        insertItemWidget(document, tile, column);
    } else {
        // The reserved columns stand at the right end. With five columns of which three are
        // reserved, filled is 2: a document for column 2 takes the first reserved one, while a
        // document for column 1 belongs between filled ones and gets a newly inserted column.
        const int filled = m_table->columnCount() - m_reservedColumns;
        column = qBound(0, column, filled);
        if (m_reservedColumns > 0 && column == filled)
            --m_reservedColumns;
        else
            m_table->insertColumn(column);
        m_table->setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
        UiHeaderView* columns = m_table->getHorizontalHeader();
        // This number is provisional: renumberColumnHeaders() below replaces it with one that
        // counts from one.
        auto* label = new QLabel(QString::number(column), columns);
        label->setObjectName("table-horizontal-header");
        label->setProperty("selected", false);
        // Mouse events pass through the label to the header beneath, which needs them for dragging
        // the section.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        columns->insertSectionWidget(column, label);
        m_table->setCellWidget(0, column, tile);
        // A resize lays out every cell widget again: only a size that differs is set. The labels from the new
        // column on go over their sections either way, as the resize would place them.
        if (columns->sectionSize(column) != tile->width())
            columns->resizeSection(column, tile->width());
        else
            columns->handleSectionResized(column);
        if (m_table->getVerticalHeader()->sectionSize(0) != tile->height())
            m_table->getVerticalHeader()->resizeSection(0, tile->height());
        tile->getWidget()->setDataObject(document);
        insertItemWidget(document, tile, column);
        // An insertion at or before the current frame's column pushes that column to the right:
        // with frame 3, inserting at 2 or 3 makes it 4, and inserting at 5 leaves it at 3. This
        // comes before the renumbering, which marks the column by this index.
        if (m_currentFrame && m_currentFrame->getGlobalIndexValue() >= uint64_t(column))
            shiftCurrentFrame(1);
        // The labels before the new column keep their numbers and marks.
        renumberColumnHeaders(column);
    }
    if (!m_rebuilding)
        enableInitialColumns();
    return true;
}

void UiDocumentComposition::enableInitialColumns()
{
    // A QRect made of two points includes both, so the last indexes are passed and not the counts.
    // An empty table gives -1, at which viewRectChanged() returns.
    const int lastColumn = std::min(m_table->columnCount(), InitialRenderColumns) - 1;
    viewRectChanged(QRect(QPoint(0, 0), QPoint(lastColumn, m_table->rowCount() - 1)));
}

bool UiDocumentComposition::doUpdateItem(const NCore::String&, const MObject::Shared& theObject)
{
    if (auto assembly = MDocumentAssembly::Cast(theObject)) {
        // News of an assembly refreshes its tile in column 0. If the assembly has no row,
        // rowOfAssembly() gives -1 and tileAt() turns that into null.
        if (UiDocumentAssemblyItem* tile = tileAt(rowOfAssembly(assembly), 0))
            tile->doUpdate(nullptr);
        return true;
    }
    if (auto document = MDocument::Cast(theObject)) {
        auto assembly = document->getDocumentAssembly();
        const int column = assembly ? assembly->findDocumentIndex(document) : -1;
        if (column < 0)
            return false;
        if (UiDocumentAssemblyItem* tile = tileAt(rowOfAssembly(assembly), column))
            tile->doUpdate(nullptr);
        return true;
    }
    return false;
}

bool UiDocumentComposition::doRemoveItem(const NCore::String&, const MObject::Shared& theObject)
{
    if (!m_table)
        return false;
    if (auto assembly = MDocumentAssembly::Cast(theObject))
        return removeAssemblyRow(assembly);
    if (auto document = MDocument::Cast(theObject))
        return removeDocumentCell(-1, document);
    return false;
}

bool UiDocumentComposition::removeAssemblyRow(const std::shared_ptr<MDocumentAssembly>& assembly)
{
    const int row = rowOfAssembly(assembly);
    if (row < 0)
        return false;
    // The row's tiles go with it; none may stay registered.
    for (int column = 0; column < m_table->columnCount(); ++column)
        if (UiDocumentAssemblyItem* tile = tileAt(row, column))
            removeItemWidget(objectOf(tile));
    // The tiles had to be unregistered before this, since tileAt() cannot reach them once the row
    // is gone.
    m_table->removeRow(row);
    UiHeaderView* rows = m_table->getVerticalHeader();
    if (QWidget* header = rows->takeSectionWidget(row))
        header->hide();
    // The rows below have moved up by one, and their headers have to follow them.
    rows->placeSectionWidgets();
    removeItemWidget(assembly);
    return true;
}

// Compares widgets, so it tells where the tile stands now, whatever index the model gives the
// document; -1 when the tile is not in that row.
int UiDocumentComposition::columnOfTile(int row, const std::shared_ptr<MDocument>& document) const
{
    QWidget* tile = findItemWidget(document);
    if (!tile || row < 0 || row >= m_table->rowCount())
        return -1;
    for (int column = 0; column < m_table->columnCount(); ++column)
        if (m_table->cellWidget(row, column) == tile)
            return column;
    return -1;
}

// The removal key is not trusted for the place: the tile the document was given is looked up, so that
// a key that is no number, or no longer the tile's column, removes no other document's tile.
bool UiDocumentComposition::removeDocumentCell(int, const std::shared_ptr<MDocument>& document)
{
    if (!findItemWidget(document))
        return false;
    // Both stay -1 when the document has a registered tile that stands in no cell.
    int row = -1;
    int column = -1;
    for (int r = 0; r < m_table->rowCount() && column < 0; ++r)
        if ((column = columnOfTile(r, document)) >= 0)
            row = r;
    // When addDocumentCell() calls this for a document taken over from another assembly, the tile
    // still stands in the old row, which is not the row of the document's present assembly, so the
    // check below lets the removal go on.
    auto assembly = document->getDocumentAssembly();
    // Still held by the assembly whose row shows it: the news is of its removal from another one.
    if (row >= 0 && assembly && assembly->findDocumentIndex(document) >= 0 && row == rowOfAssembly(assembly))
        return false;
    removeItemWidget(document);
    // Without a cell, unregistering the tile was all there was to do.
    if (row < 0)
        return true;
    // Below the first row the cell is left empty and the column stays, so the tiles to its right
    // keep their places.
    m_table->setCellWidget(row, column, nullptr);
    if (row != 0)
        return true;
    // The column goes with the first row's document; the other rows' tiles in it go with it.
    for (int r = 1; r < m_table->rowCount(); ++r)
        if (UiDocumentAssemblyItem* tile = tileAt(r, column))
            removeItemWidget(objectOf(tile));
    UiHeaderView* columns = m_table->getHorizontalHeader();
    // The label is taken out while the index still names its section; afterwards the remaining
    // labels are put over the sections that moved.
    columns->removeSectionWidget(column);
    m_table->removeColumn(column);
    columns->placeSectionWidgets();
    // With the current frame at 3, removing column 3 ends the frame selection, removing column 1
    // makes the frame 2, and removing column 5 changes nothing.
    if (m_currentFrame) {
        const uint64_t current = m_currentFrame->getGlobalIndexValue();
        if (current == uint64_t(column))
            clearFrameSelection();
        else if (uint64_t(column) < current)
            shiftCurrentFrame(-1);
    }
    // Runs after the frame's index was corrected, because it decides by that index which label is
    // marked.
    renumberColumnHeaders(column);
    return true;
}

QLabel* UiDocumentComposition::columnLabel(int column) const
{
    return m_table ? qobject_cast<QLabel*>(m_table->getHorizontalHeader()->sectionWidget(column)) : nullptr;
}

UiDocumentAssemblyItem* UiDocumentComposition::tileAt(int row, int column) const
{
    // Takes the -1 of rowOfAssembly() as it comes, so callers need not test the row first.
    if (!m_table || row < 0 || column < 0)
        return nullptr;
    return qobject_cast<UiDocumentAssemblyItem*>(m_table->cellWidget(row, column));
}

namespace {
// A style sheet rule that depends on a property is evaluated when the widget is polished, so a
// changed property shows after this and not by itself.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
} // namespace

int UiDocumentComposition::renumberColumnHeaders(int firstColumn)
{
    const int count = m_table ? m_table->columnCount() : 0;
    // Without a current frame this is -1, which equals no column, so the labels visited lose their
    // mark.
    const int64_t selectedColumn = m_currentFrame ? int64_t(m_currentFrame->getGlobalIndexValue()) : -1;
    for (int i = std::max(0, firstColumn); i < count; ++i) {
        QLabel* label = columnLabel(i);
        if (!label)
            continue;
        label->setText(QString::number(i + 1));
        const bool selected = i == selectedColumn;
        // Re-polishing every label at every insertion would make building a long table quadratic.
        if (label->property("selected").toBool() != selected) {
            label->setProperty("selected", selected);
            repolish(label);
        }
    }
    return count;
}

void UiDocumentComposition::markColumn(int column, bool selected)
{
    if (QLabel* label = columnLabel(column)) {
        label->setProperty("selected", selected);
        repolish(label);
    }
}

// Needs a current frame; the callers test for it.
void UiDocumentComposition::shiftCurrentFrame(int64_t by)
{
    const uint64_t current = m_currentFrame->getGlobalIndexValue();
    // The same frame stays selected and just its number changes, so the change is made with
    // notification off.
    m_currentFrame->setNotifyAll(false);
    // The shift stops at zero: frame 0 moved by -1 stays 0, where unsigned arithmetic would wrap
    // round to a huge index.
    m_currentFrame->setGlobalIndexValue(by < 0 && current == 0 ? 0 : uint64_t(int64_t(current) + by));
    m_currentFrame->setNotifyAll(true);
}

// Null is a valid argument: it lets the current item go and leaves the frame as it is. Otherwise
// the old item is deselected, the new one selected, and a frame chosen to match.
bool UiDocumentComposition::selectItemWidget(CoreUi::UiWidget* widget)
{
    // A selection made after the step (a click that came before the step's documents were shown) is
    // the user's last word.
    if (auto history = m_steppedHistory.lock(); history && !history->isReplaying())
        m_steppedDocuments.clear();
    auto manager = getSelectionManager();
    MObject::Shared container = composition();
    CoreUi::UiWidget* current = getCurrentItemWidget();
    // Choosing the current widget again leaves the item and the frame alone; the manager is just
    // asked to raise the item.
    if (widget && widget == current) {
        if (manager)
            manager->raiseItem(container, objectOf(widget));
        return true;
    }
    if (current)
        deselectItemWidget(current);
    if (widget) {
        widget->select();
        if (manager)
            manager->selectItem(container, objectOf(widget));
    }
    // Set after the deselection above, which resets the current widget to null.
    setCurrentItemWidget(widget);
    if (!widget)
        return true;
    // A tile brings up the frame that its assembly reports for the document. Another widget, such
    // as a row's header, selects the present frame once more.
    if (auto document = MDocument::Cast(objectOf(widget))) {
        auto assembly = document->getDocumentAssembly();
        uint64_t frame = 0;
        if (assembly && assembly->findDocumentCurrentGlobalIndex(document, frame))
            selectFrame(frame);
    } else if (m_currentFrame) {
        selectFrame(m_currentFrame->getGlobalIndexValue());
    }
    return true;
}

bool UiDocumentComposition::deselectItemWidget(CoreUi::UiWidget* widget)
{
    // The current widget is let go in any case: it may be on its way to deletion.
    if (widget && widget == getCurrentItemWidget())
        setCurrentItemWidget(nullptr);
    auto manager = getSelectionManager();
    if (!manager || !widget)
        return false;
    widget->deselect();
    // Without a descriptor there is no composition to name as the container, so the widget is
    // deselected and the manager is not told.
    if (getWidget())
        manager->deselectItem(composition(), objectOf(widget));
    return false;
}

void UiDocumentComposition::selectFrame(uint64_t globalIndex)
{
    auto composition = this->composition();
    if (!composition)
        return;
    composition->setGlobalIndexValue(globalIndex);
    auto frame = NModel::MCompositionFrame::Create(composition, globalIndex);
    auto manager = getSelectionManager();
    // The new frame is selected before the old one is let go, so the manager does not pass through
    // a state with no frame in between.
    if (frame && manager)
        manager->selectItem(composition, frame);
    // m_currentFrame still holds the old frame here, which tells the column to unmark. Unmarking
    // comes before marking, so that a column stays marked when the old and the new frame have the
    // same index.
    if (m_currentFrame) {
        markColumn(int(std::min<uint64_t>(m_currentFrame->getGlobalIndexValue(), INT32_MAX)), false);
        if (manager)
            manager->deselectItem(composition, m_currentFrame);
    }
    m_currentFrame = frame;
    if (frame)
        markColumn(int(std::min<uint64_t>(globalIndex, INT32_MAX)), true);
}

void UiDocumentComposition::clearFrameSelection()
{
    auto composition = this->composition();
    if (!composition || !m_currentFrame)
        return;
    markColumn(int(std::min<uint64_t>(m_currentFrame->getGlobalIndexValue(), INT32_MAX)), false);
    if (auto manager = getSelectionManager())
        manager->deselectItem(composition, m_currentFrame);
    // With no frame selected the composition goes back to index 0. The frame is released last,
    // since the steps above still use it.
    composition->setGlobalIndexValue(0);
    m_currentFrame.reset();
}

void UiDocumentComposition::columnMoved(int, int theFromIndex, int theToIndex)
{
    auto composition = this->composition();
    if (!composition || !m_table)
        return;
    // The header is put back in the model's order: the model moves the documents, and its news moves the
    // columns, so that column c always shows document c.
    UiHeaderView* columns = m_table->getHorizontalHeader();
    {
        // Moving the section back would emit sectionMoved again and lead straight back into this
        // function.
        const QSignalBlocker blocker(columns);
        // The arguments are swapped to undo the move: a column dragged from 1 to 3 is moved from 3
        // to 1.
        columns->moveSection(theToIndex, theFromIndex);
    }
    columns->placeSectionWidgets();
    auto command =
        MObjectFactory::Singleton()->createCommand(composition, "CMoveCompositionItem", getModel());
    // If there is no such command, the header is already back in the model's order and nothing
    // else has changed.
    if (!command)
        return;
    (void)command->setField("FromIndex", MIndex::Create(uint64_t(std::max(0, theFromIndex))));
    (void)command->setField("ToIndex", MIndex::Create(uint64_t(std::max(0, theToIndex))));
    auto task = NProcess::MOperationTask::Create(command);
    (void)command->execute(task);
    renumberColumnHeaders(0);
}

void UiDocumentComposition::documentSelectionChanged(const MObject::Shared&) {}

// Walks from the object up through its owners to the nearest document that has a tile here, so a
// change deep inside a document counts for that document. A document without a tile is passed over
// and the walk goes on.
MDocument::Shared UiDocumentComposition::tiledDocumentOf(const MObject::Shared& object) const
{
    for (MObject::Shared current = object; current; current = current->getOwner())
        if (auto document = MDocument::Cast(current))
            if (qobject_cast<UiDocumentAssemblyItem*>(findItemWidget(document)))
                return document;
    return nullptr;
}

void UiDocumentComposition::followHistoryStep(const MObject::Shared& container, const MObject::Shared& item)
{
    auto composition = this->composition();
    if (!composition)
        return;
    auto history = std::dynamic_pointer_cast<MTransactionStack>(
        MTransactionManager::Singleton()->getTransactionStack(composition));
    // Ordinary edits end here; documents are collected while the history replays a step.
    if (!history || !history->isReplaying())
        return;
    // A document put back (an undone removal) is the item of a change of its assembly's list.
    auto document = tiledDocumentOf(container);
    if (!document)
        document = tiledDocumentOf(item);
    if (!document)
        return;
    // selectItemWidget() looks at this history to tell a selection made after the replay from one
    // made during it.
    m_steppedHistory = history;
    // A step may change the same document many times; one entry is enough.
    for (const auto& stepped : m_steppedDocuments)
        if (stepped.lock() == document)
            return;
    m_steppedDocuments.push_back(document);
    // Selecting in the middle of the replay would run the window's reactions on a half-stepped project.
    if (!m_steppedShowQueued) {
        // The first document of a step queues the call, and those that follow just join the list.
        m_steppedShowQueued = true;
        QMetaObject::invokeMethod(this, &UiDocumentComposition::showSteppedDocument, Qt::QueuedConnection);
    }
}

void UiDocumentComposition::showSteppedDocument()
{
    m_steppedShowQueued = false;
    // The list is taken over before anything is selected, so that documents collected from now on
    // start a new one. A moved-from container has unspecified contents, hence the clear().
    const auto stepped = std::move(m_steppedDocuments);
    m_steppedDocuments.clear();
    m_steppedHistory.reset();
    CoreUi::UiWidget* current = getCurrentItemWidget();
    const auto shown = current ? MDocument::Cast(objectOf(current)) : nullptr;
    MDocument::Shared target;
    for (const auto& entry : stepped) {
        auto document = entry.lock();
        if (!document)
            continue;
        // If the step touched the document already shown, the selection stays. The loop therefore
        // does not stop at the first target: with A and B stepped and B current, A is noted first
        // and then B ends the function.
        if (document == shown)
            return;
        if (!target && qobject_cast<UiDocumentAssemblyItem*>(findItemWidget(document)))
            target = document;
    }
    if (!target)
        return;
    auto* tile = qobject_cast<UiDocumentAssemblyItem*>(findItemWidget(target));
    selectItemWidget(tile);
    // A document that no longer belongs to a shown assembly gives row -1, then column -1, and the
    // table does not scroll.
    const int row = rowOfAssembly(target->getDocumentAssembly());
    const int column = columnOfTile(row, target);
    if (m_table && column >= 0)
        m_table->scrollTo(m_table->model()->index(row, column));
}

// The rectangle counts cells and not pixels: left and right are columns, top and bottom are rows,
// and both ends are included.
void UiDocumentComposition::viewRectChanged(const QRect& rect)
{
    if (rect.right() < 0 || rect.bottom() < 0)
        return;
    for (int row = std::max(0, rect.top()); row <= rect.bottom(); ++row)
        for (int column = rect.right(); column >= std::max(0, rect.left()); --column)
            if (UiDocumentAssemblyItem* tile = tileAt(row, column)) {
                // Enabled before the refresh, because doUpdate() renders nothing without it. It is
                // not switched off here, so a tile once seen goes on rendering later changes after
                // it is scrolled away.
                tile->setRenderEnabled(true);
                (void)tile->refreshIfEmpty(nullptr);
            }
}

} // namespace ModelUi
