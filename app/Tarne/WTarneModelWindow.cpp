/*
 * Keeps a project window's title in step with its project. The three handlers first let
 * followProject() refresh the title or its mark, then return the base class's result for the same
 * event.
 */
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

void WTarneModelWindow::followProject(const MObject::Shared& source, const std::string& key)
{
    // Null when the event comes from an object other than the project, or when the Qt object is no
    // project window; the title then stays as it is.
    auto* window =
        source && source == getDataObject() ? qobject_cast<UiTarneModelWindow*>(getQObject()) : nullptr;
    if (!window)
        return;
    // The key "Name" rebuilds the title, mark included; a key such as "Width" refreshes the mark
    // alone.
    if (key == "Name" || key == "Path")
        window->updateTitle();
    else
        window->updateModifiedMark();
}

bool WTarneModelWindow::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    followProject(source, key);
    return ModelUi::WModelWidget::handleChange(source, container, key, item);
}

bool WTarneModelWindow::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                                     uint64_t position, const std::string& key, const MObject::Shared& item)
{
    followProject(source, key);
    return ModelUi::WModelWidget::handleInsert(source, container, position, key, item);
}

bool WTarneModelWindow::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    followProject(source, key);
    return ModelUi::WModelWidget::handleRemove(source, container, key, item);
}

} // namespace NTarne
