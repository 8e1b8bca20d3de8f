#include "ProcessUi/UiOperationPresetItem.h"

#include "Controls/DragPayload.h"
#include "Model/MOperationPreset.h"
#include "ProcessUi/OperationPanelSupport.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationPresetItem::initialize()
{
    CoreUi::UiEntityWidget::initialize();
    m_grid = new QGridLayout();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(5);
    setContentsMargins(3, 3, 3, 3);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(50);
    setLayout(m_grid);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_grid->addWidget(m_iconLabel, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(m_nameLabel, 0, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);

    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(m_descriptionLabel, 1, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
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
    if (m_iconLabel && descriptor->getIcon(icon) && !icon.isNull())
        m_iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
    if (m_nameLabel)
        m_nameLabel->setText(QString::fromStdString(preset->getNameValue()));
    if (m_descriptionLabel)
        m_descriptionLabel->setText(QString::fromStdString(descriptor->getDescription()));
    return true;
}

QMimeData* UiOperationPresetItem::createDragData() const
{
    auto descriptor = getPresetItemWidget();
    auto preset = descriptor ? descriptor->getPreset() : nullptr;
    if (!preset)
        return nullptr;
    auto* data = new QMimeData();
    CoreUi::DragPayload::put(data,
                             CoreUi::DragPayload::encodeObject(preset, CoreUi::DragPayload::OpaqueToken));
    return data;
}

QString UiOperationPresetItem::dragLabelText() const
{
    return m_nameLabel ? QStringLiteral("   ") + m_nameLabel->text() + QStringLiteral("   ") : QString();
}

void UiOperationPresetItem::runDrag(QMimeData* data)
{
    CoreUi::DragPayload::exec(this, data, dragLabelText());
}

void UiOperationPresetItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (QMimeData* data = createDragData())
            runDrag(data);
    CoreUi::UiEntityWidget::mousePressEvent(event);
}

void UiOperationPresetItem::mouseReleaseEvent(QMouseEvent* event)
{
    CoreUi::UiEntityWidget::mouseReleaseEvent(event);
}

void UiOperationPresetItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (QAction* action = findDefaultAction()) {
        (void)OperationPanelSupport::runOnSelectedDocument(this, action);
        emit accepted();
    } else
        emit rejected();
}

} // namespace ProcessUi
