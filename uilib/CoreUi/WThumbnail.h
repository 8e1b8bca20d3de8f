#pragma once

#include "CoreUi/WObject.h"
#include "Reflection/MCompound.h"

#include <QPointer>

namespace CoreUi {

// The descriptor of a preview of a model object; an object's "UI.ThumbnailWidget" names a subclass. The
// base renders nothing.
class WThumbnail : public WObject, public NReflection::MCompound
{
    Q_OBJECT
    ZAVREK_CLASS(WThumbnail, NReflection::MCompound, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    QObject* getQObject() override;
    QObject* createQObject(bool initialize) override;
    virtual void setQObject(QObject* object);

protected:
    virtual QObject* newQThumbnail();

private:
    QPointer<QObject> m_qwidget;
};

} // namespace CoreUi
