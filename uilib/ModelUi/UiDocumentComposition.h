#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "ModelUi/WDocumentComposition.h"

#include <QRect>

#include <memory>
#include <vector>

class QLabel;

namespace NReflection {
class MTransactionStack;
}

namespace NModel {
class MCompositionFrame;
class MDocument;
class MDocumentAssembly;
} // namespace NModel

namespace ModelUi {

class UiDocumentAssemblyItem;
class UiTableWidget;

using NReflection::MObject;

// The composition as a grid: one row per assembly under its header, one column per document position
// under a numbered label, the tile of document c of an assembly in cell (its row, c). The first
// assembly's documents make and remove the columns. A click on a tile selects its document and the
// composition frame it shows; dragging a column header moves that composition item. An undo or redo of the
// project that changes a document other than the selected one selects that document once the step is
// over, as a click on its tile does, so that the user sees what the step changed. GUI thread only.
class UiDocumentComposition : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    // The columns whose tiles may render as soon as a document is added.
    static constexpr int InitialRenderColumns = 20;
    static constexpr int HeaderHeight = 20;
    static constexpr int RowHeaderWidth = 200;

    explicit UiDocumentComposition(QWidget* parent = nullptr);
    ~UiDocumentComposition() override;

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    bool selectItemWidget(CoreUi::UiWidget* widget) override;
    bool deselectItemWidget(CoreUi::UiWidget* widget) override;

    virtual WDocumentComposition::Shared getDocumentComposition() const
    {
        return std::dynamic_pointer_cast<WDocumentComposition>(getWidget());
    }

    void selectFrame(uint64_t globalIndex);
    void clearFrameSelection();
    int renumberColumnHeaders(int firstColumn);

    UiTableWidget* getTable() const { return m_table; }
    std::shared_ptr<NModel::MCompositionFrame> getCurrentFrame() const { return m_currentFrame; }
    QLabel* columnLabel(int column) const;
    UiDocumentAssemblyItem* tileAt(int row, int column) const;
    // The row of the assembly's header; -1 when the assembly has none.
    int rowOfAssembly(const std::shared_ptr<NModel::MDocumentAssembly>& assembly) const;
    // A change in the composition's tree, to the container or of the item: when an undo or redo of the
    // project's history makes it, the document it lies in is one that step changed.
    void followHistoryStep(const MObject::Shared& container, const MObject::Shared& item);

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    bool doUpdateItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    void columnMoved(int theLogicalIndex, int theFromIndex, int theToIndex);
    void documentSelectionChanged(const MObject::Shared& theDocument);
    void viewRectChanged(const QRect& rect);

private slots:
    // Run once the undo or redo is over: selects a document the step changed, unless the selected one is
    // among them.
    void showSteppedDocument();

private:
    bool addAssemblyRow(int row, const std::shared_ptr<NModel::MDocumentAssembly>& assembly);
    bool addDocumentCell(int column, const std::shared_ptr<NModel::MDocument>& document);
    bool removeAssemblyRow(const std::shared_ptr<NModel::MDocumentAssembly>& assembly);
    bool removeDocumentCell(int column, const std::shared_ptr<NModel::MDocument>& document);
    // The column of the document's tile in its row; -1 when it has none there.
    int columnOfTile(int row, const std::shared_ptr<NModel::MDocument>& document) const;
    void selectFirstItemWidget();
    void clearGrid();
    void enableInitialColumns();
    void markColumn(int column, bool selected);
    // The document of this table the object lies in: itself, or the nearest owner that has a tile here.
    std::shared_ptr<NModel::MDocument> tiledDocumentOf(const MObject::Shared& object) const;
    // Shifts the current frame's global index without telling its observers, so that the selection
    // stays on the same document.
    void shiftCurrentFrame(int64_t by);
    std::shared_ptr<NModel::MDocumentComposition> composition() const;

    UiTableWidget* m_table = nullptr;
    std::shared_ptr<NModel::MCompositionFrame> m_currentFrame;
    // Set while a rebuild adds every row and cell: the first columns are enabled for rendering once at
    // its end rather than after each cell, which would visit every tile again for every insertion.
    bool m_rebuilding = false;
    // Empty columns made ahead for the cells of the first row while it is being filled.
    int m_reservedColumns = 0;
    // The documents the undo or redo under way changed, in the order it changed them, and whether their
    // showing is queued.
    std::vector<std::weak_ptr<NModel::MDocument>> m_steppedDocuments;
    std::weak_ptr<NReflection::MTransactionStack> m_steppedHistory;
    bool m_steppedShowQueued = false;
};

} // namespace ModelUi
