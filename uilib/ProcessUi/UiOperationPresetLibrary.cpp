/*
 * Makes each row a WOperationPresetItem widget and limits the view to single selection, set after
 * the base call because view() is used.
 */
#include "ProcessUi/UiOperationPresetLibrary.h"

#include "ProcessUi/WOperationPresetItem.h"

#include <QListWidget>

namespace ProcessUi {

bool UiOperationPresetLibrary::initialize()
{
    CoreUi::UiListWidget::initialize();
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
    return true;
}

std::shared_ptr<NReflection::MType> UiOperationPresetLibrary::getItemWidgetClass()
{
    return WOperationPresetItem::Class();
}

} // namespace ProcessUi
