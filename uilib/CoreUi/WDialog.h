#pragma once

#include "CoreUi/WObject.h"
#include "Reflection/MCompound.h"

#include <QPointer>

namespace CoreUi {

#define WDialog_FIELDS(F, C) F(C, WEAK, DataObject, MObject)

// The reflected half of a dialog: holds, weakly, the object the dialog is about (a command for the command
// dialogs). It does not observe that object. GUI thread only.
class WDialog : public WObject, public NReflection::MCompound
{
    Q_OBJECT
    ZAVREK_CLASS(WDialog, NReflection::MCompound, WDialog_FIELDS)

public:
    bool initialize() override;

    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;
    virtual void setQObject(QObject* object);

protected:
    // The Qt dialog class of this descriptor, made without parent.
    virtual QObject* newQDialog();

    QPointer<QObject> m_qdialog;
};

} // namespace CoreUi
