#pragma once

#include "CoreUi/UiWidget.h"
#include "ModelUi/WDocumentAssemblyHeader.h"

class QAction;
class QLabel;
class QToolBar;

namespace ModelUi {

using NReflection::MObject;

// The 200-pixel strip that heads an assembly's row: its row number, its name and an "FX" button for the
// menu of operations and presets to add to the assembly. Operations and presets dropped on it are
// applied to the assembly. GUI thread only.
class UiDocumentAssemblyHeader : public CoreUi::UiWidget
{
    Q_OBJECT

public:
    static constexpr int HeaderWidth = 200;
    static constexpr int HeaderHeight = 100;

    explicit UiDocumentAssemblyHeader(QWidget* parent = nullptr);

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    // The highlight of the row number; the selection itself is the container's.
    void onSelected() override;
    void onDeselected() override;

    virtual WDocumentAssemblyHeader::Shared getDocumentAssemblyHeader() const
    {
        return std::dynamic_pointer_cast<WDocumentAssemblyHeader>(getWidget());
    }

    QLabel* getNumberLabel() const { return m_numberLabel; }
    QLabel* getNameLabel() const { return m_nameLabel; }
    QAction* getFxAction() const { return m_fxAction; }
    QToolBar* getToolbar() const { return m_toolbar; }

public slots:
    void showOperationsPopup();

signals:
    void documentSelected();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* m_nameLabel = nullptr;
    QLabel* m_numberLabel = nullptr;
    QAction* m_fxAction = nullptr;
    QToolBar* m_toolbar = nullptr;
};

} // namespace ModelUi

Q_DECLARE_METATYPE(ModelUi::UiDocumentAssemblyHeader*)
