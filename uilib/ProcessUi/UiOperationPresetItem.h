#pragma once

#include "CoreUi/UiEntityWidget.h"
#include "ProcessUi/WOperationPresetItem.h"

#include <QLabel>
#include <QPointer>

class QGridLayout;
class QMimeData;

namespace ProcessUi {

using NReflection::MObject;

// One row of the "Presets" list: the preset's icon, its name in bold and its description. A press of
// the left button drags the preset at once; a double click runs the row's default command. The labels
// take light tones on the dark list and dark ones on the accent of a selected row, so that both read.
class UiOperationPresetItem : public CoreUi::UiEntityWidget
{
    Q_OBJECT

public:
    explicit UiOperationPresetItem(QWidget* parent = nullptr) : CoreUi::UiEntityWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WOperationPresetItem::Shared getPresetItemWidget() const
    {
        return std::dynamic_pointer_cast<WOperationPresetItem>(getWidget());
    }

    // The payload of a drag of this row's preset; null without one.
    QMimeData* createDragData() const;
    // The text of the label whose snapshot follows the pointer during a drag.
    QString dragLabelText() const;

    QLabel* getIconLabel() const { return m_iconLabel; }
    QLabel* getNameLabel() const { return m_nameLabel; }
    QLabel* getDescriptionLabel() const { return m_descriptionLabel; }

    void onSelected() override;
    void onDeselected() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Runs the drag; returns when it ends.
    virtual void runDrag(QMimeData* data);

private:
    void showTones(bool selected);

    QGridLayout* m_grid = nullptr;
    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_descriptionLabel;
};

} // namespace ProcessUi
