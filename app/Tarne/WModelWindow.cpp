/*
 * Closing asks the owner's closeModel() first, and a refusal keeps the window open.
 */
#include "Tarne/WModelWindow.h"

#include "ModelUi/UiModelWidget.h"

#include <QCloseEvent>

WModelWindow::WModelWindow(ModelUi::UiModelWidget* owner, QWidget* parent)
    : QMainWindow(parent), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

WModelWindow::~WModelWindow() = default;

void WModelWindow::closeAfterProject()
{
    // Cleared before close(), because closeEvent() would otherwise call closeModel() on the owner.
    m_owner = nullptr;
    close();
}

void WModelWindow::closeEvent(QCloseEvent* event)
{
    if (!m_owner || m_owner->closeModel())
        event->accept();
    else
        event->ignore();
}
