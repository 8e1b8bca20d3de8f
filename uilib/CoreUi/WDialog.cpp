/*
 * Pairs a reflected dialog object with a Qt dialog made on demand. createQObject links both sides
 * through setQObject before it initializes the dialog, and later calls return the same one. The
 * QPointer turns null when the dialog is destroyed, so the next call makes a new one.
 */
#include "CoreUi/WDialog.h"

#include "CoreUi/UiDialog.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WDialog, "MCompound", WDialog_FIELDS,
                    type->getFieldDef("DataObject")->setIsReferenceValue(true);)

bool WDialog::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    m_qdialog.clear();
    return true;
}

QObject* WDialog::newQDialog()
{
    return new UiDialog();
}

QObject* WDialog::getQObject()
{
    return m_qdialog.data();
}

QObject* WDialog::createQObject(bool initialize)
{
    if (!m_qdialog) {
        QObject* dialog = newQDialog();
        setQObject(dialog);
        if (initialize)
            if (auto* uiObject = dynamic_cast<UiObject*>(dialog))
                uiObject->initialize();
    }
    return m_qdialog.data();
}

void WDialog::setQObject(QObject* object)
{
    if (m_qdialog.data() != object)
        m_qdialog = object;
    if (auto* dialog = qobject_cast<UiDialog*>(object))
        dialog->setDialog(This());
}

} // namespace CoreUi
