#pragma once

#include "ProcessUi/UiLibraryTile.h"
#include "ProcessUi/WOperationPresetItem.h"

#include <QLabel>
#include <QPointer>

class QGridLayout;

namespace ProcessUi {

using NReflection::MObject;

// One row of the "Presets" list: the preset's icon, its name in bold and its description. A press of
// the left button drags the preset at once; a double click runs the row's default command. The labels
// take light tones on the dark list and dark ones on the accent of a selected row, so that both read.
class UiOperationPresetItem : public UiLibraryTile
{
    Q_OBJECT

public:
    explicit UiOperationPresetItem(QWidget* parent = nullptr) : UiLibraryTile(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WOperationPresetItem::Shared getPresetItemWidget() const
    {
        return std::dynamic_pointer_cast<WOperationPresetItem>(getWidget());
    }

    QLabel* getNameLabel() const { return m_nameLabel; }
    QLabel* getDescriptionLabel() const { return m_descriptionLabel; }

    void onSelected() override;
    void onDeselected() override;

protected:
    std::shared_ptr<NReflection::MObject> draggedObject() const override;
    QLabel* dragLabel() const override { return m_nameLabel; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showTones(bool selected);

    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_descriptionLabel;
};

} // namespace ProcessUi
