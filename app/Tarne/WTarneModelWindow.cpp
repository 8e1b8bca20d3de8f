#include "Tarne/WTarneModelWindow.h"

#include "Reflection/ClassDefinition.h"
#include "Tarne/UiTarneModelWindow.h"

namespace NTarne {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WTarneModelWindow, "WModelWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate("MTarneModel");)

CoreUi::UiWidget* WTarneModelWindow::newQWidget()
{
    return new UiTarneModelWindow();
}

bool WTarneModelWindow::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    if (source && source == getDataObject() && (key == "Name" || key == "Path" || key == "Modified"))
        if (auto* window = qobject_cast<UiTarneModelWindow*>(getQObject()))
            window->updateTitle();
    return ModelUi::WModelWidget::handleChange(source, container, key, item);
}

} // namespace NTarne
