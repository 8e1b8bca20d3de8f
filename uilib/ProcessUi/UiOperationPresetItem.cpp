/*
 * Shows a preset as icon, name and description, and restyles the two texts when the tile is
 * selected. The labels are created once in initialize; doUpdate changes their content and
 * showTones their object names, by which a style sheet picks their look. A left press drags the
 * preset first and then goes on to the base class.
 */
#include "ProcessUi/UiOperationPresetItem.h"

#include "Model/MOperationPreset.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationPresetItem::initialize()
{
    // The base call creates the grid that the labels are added to, so it must come first.
    UiLibraryTile::initialize();
    QGridLayout* const tileGrid = grid();
    m_iconLabel = new QLabel(this);
    m_iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    tileGrid->addWidget(m_iconLabel, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    tileGrid->addWidget(m_nameLabel, 0, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);

    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    tileGrid->addWidget(m_descriptionLabel, 1, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    // Gives the labels their unselected names from the start, before any selection event.
    showTones(false);
    return true;
}

void UiOperationPresetItem::onSelected()
{
    showTones(true);
}

void UiOperationPresetItem::onDeselected()
{
    showTones(false);
}

// A style sheet is not matched again when an object name changes; unpolishing and polishing the
// label applies the rules for the new name. A label that already has the name is skipped, which
// saves that cost.
void UiOperationPresetItem::showTones(bool selected)
{
    const auto name = [](QLabel* label, const char* look) {
        if (!label || label->objectName() == QLatin1String(look))
            return;
        label->setObjectName(QLatin1String(look));
        label->style()->unpolish(label);
        label->style()->polish(label);
    };
    name(m_nameLabel, selected ? "normal-lo-bold" : "normal-hi-bold");
    name(m_descriptionLabel, selected ? "normal-lo" : "normal");
}

bool UiOperationPresetItem::doUpdate(const MObject::Shared&)
{
    auto descriptor = getPresetItemWidget();
    auto preset = descriptor ? descriptor->getPreset() : nullptr;
    if (!preset)
        return false;
    QIcon icon;
    // If the descriptor gives no usable icon, the label keeps the pixmap it had.
    if (m_iconLabel && descriptor->getIcon(icon) && !icon.isNull())
        m_iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
    if (m_nameLabel)
        m_nameLabel->setText(QString::fromStdString(preset->getNameValue()));
    if (m_descriptionLabel)
        m_descriptionLabel->setText(QString::fromStdString(descriptor->getDescription()));
    return true;
}

std::shared_ptr<MObject> UiOperationPresetItem::draggedObject() const
{
    auto descriptor = getPresetItemWidget();
    return descriptor ? descriptor->getPreset() : nullptr;
}

void UiOperationPresetItem::mousePressEvent(QMouseEvent* event)
{
    // The drag runs to its end before the base class sees the press. Unlike the operation tile,
    // this one leaves accepting the event to the base.
    dragOnLeftPress(event);
    CoreUi::UiEntityWidget::mousePressEvent(event);
}

void UiOperationPresetItem::mouseReleaseEvent(QMouseEvent* event)
{
    CoreUi::UiEntityWidget::mouseReleaseEvent(event);
}

} // namespace ProcessUi
