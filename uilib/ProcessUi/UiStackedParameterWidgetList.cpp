#include "ProcessUi/UiStackedParameterWidgetList.h"

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/UiParameterWidgetList.h"

namespace ProcessUi {

UiStackedParameterWidgetList::UiStackedParameterWidgetList(QWidget* parent) : QStackedWidget(parent) {}

bool UiStackedParameterWidgetList::addParameterWidget(UiParameterWidget* editor)
{
    if (!editor)
        return false;
    editor->setVisible(false);
    if (editor->isObjectHidden() || m_editors.contains(editor))
        return false;
    // Each page is a list of one row, so that a page lays out its editor's parts as the list would.
    auto* page = new UiParameterWidgetList(this);
    page->setMinimumWidth(0);
    if (!page->addParameterWidget(editor)) {
        delete page;
        return false;
    }
    m_editors.append(editor);
    addWidget(page);
    return true;
}

} // namespace ProcessUi
