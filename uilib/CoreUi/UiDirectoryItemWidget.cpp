/*
 * Shows a directory as one row with its icon and its name in bold. The grid is made once in
 * initialize, and each doUpdate throws the labels away and builds new ones from the descriptor's
 * current data, so no label has to be kept in a field.
 */
#include "CoreUi/UiDirectoryItemWidget.h"

#include "Reflection/MDirectory.h"

#include <QGridLayout>
#include <QLabel>

namespace CoreUi {

bool UiDirectoryItemWidget::initialize()
{
    UiEntityWidget::initialize();
    m_grid = new QGridLayout();
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_grid);
    return true;
}

bool UiDirectoryItemWidget::doUpdate(const MObject::Shared&)
{
    resetState();
    // Direct children only, so labels inside nested widgets survive. Deleting a label also takes
    // it out of the grid, and this happens before the checks below, so a row that lost its
    // directory ends up empty.
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete label;
    auto descriptor = getEntityWidget();
    auto directory = descriptor
                         ? std::dynamic_pointer_cast<NReflection::MDirectory>(descriptor->getDataObject())
                         : nullptr;
    if (!directory || !m_grid)
        return false;
    QIcon icon;
    if (descriptor->getIcon(icon)) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setStyleSheet("margin-left:5; margin-top:5");
        iconLabel->setPixmap(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
        iconLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // The icon spans rows 0 and 1 of column 1, while the name takes row 0 of column 2 and
        // stays there when there is no icon.
        m_grid->addWidget(iconLabel, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    }
    auto* name = new QLabel(QString::fromStdString(descriptor->getLabel()), this);
    name->setObjectName("normal-hi");
    name->setStyleSheet("font-weight:bold; margin:5");
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    m_grid->addWidget(name, 0, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    return true;
}

} // namespace CoreUi
