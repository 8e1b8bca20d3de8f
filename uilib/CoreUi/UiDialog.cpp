/*
 * Wraps a content widget in a dialog with two buttons whose clicks end it as accepted or rejected.
 * A WDialog has to be attached with setDialog first; setupForCommand then gives it the command as
 * data object, takes the content and lays everything out.
 */
#include "CoreUi/UiDialog.h"

#include "CoreUi/UiWidget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace CoreUi {

UiDialog::UiDialog(QWidget* parent) : QDialog(parent) {}

UiDialog::~UiDialog()
{
    m_dialog.reset();
}

MObject::Shared UiDialog::getObject() const
{
    return m_dialog;
}

void UiDialog::setDialog(const WDialog::Shared& dialog)
{
    m_dialog = dialog;
    // Links the two halves in both directions, and leaves the back link alone when it already
    // points here.
    if (dialog && dialog->getQObject() != this)
        dialog->setQObject(this);
}

WDialog::Shared UiDialog::getDialog() const
{
    return m_dialog;
}

bool UiDialog::buildLayout()
{
    if (!m_content)
        return false;
    if (auto* widget = qobject_cast<UiWidget*>(m_content); widget && widget->isObjectHidden())
        setVisible(false);
    auto* layout = new QVBoxLayout();
    setLayout(layout);
    // The layout is already installed, so adding the content makes it a child of this dialog,
    // which then deletes it.
    layout->addWidget(m_content, 1);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    buttons->addWidget(ok, 0);
    buttons->addWidget(cancel, 0);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons, 0);
    auto* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(filler, 2);
    m_content->adjustSize();
    // Ties the dialog to the layout's size hint: the user cannot resize it, and it follows when
    // the content asks for another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return true;
}

bool UiDialog::setupForCommand(const NCommand::MCommand::Shared& command, const NProcess::MTask::Shared&,
                               QWidget* content)
{
    // Uses the attached WDialog without a check, so setDialog must have been called with a
    // non-null one before.
    getDialog()->setDataObject(command);
    setContentWidget(content);
    (void)buildLayout();
    return true;
}

} // namespace CoreUi
