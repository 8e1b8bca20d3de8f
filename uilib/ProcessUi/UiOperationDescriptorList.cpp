/*
 * Configures a list view without margins or selection and names WOperationDescriptorItem as the
 * widget class for its rows.
 */
#include "ProcessUi/UiOperationDescriptorList.h"

#include "ProcessUi/WOperationDescriptorItem.h"

#include <QLayout>
#include <QListWidget>

namespace ProcessUi {

bool UiOperationDescriptorList::initialize()
{
    CoreUi::UiListWidget::initialize();
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
    view()->setSelectionMode(QAbstractItemView::NoSelection);
    // The object name lets a style sheet address this view apart from other lists.
    view()->setObjectName("UiOperationDescriptorList");
    return true;
}

std::shared_ptr<NReflection::MType> UiOperationDescriptorList::getItemWidgetClass()
{
    return WOperationDescriptorItem::Class();
}

} // namespace ProcessUi
