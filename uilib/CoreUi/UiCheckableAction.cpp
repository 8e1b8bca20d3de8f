#include "CoreUi/UiCheckableAction.h"

#include "Command/CGenericCommands.h"
#include "CoreUi/WIconManager.h"
#include "Reflection/AttributeKeys.h"

#include <QPixmap>

namespace CoreUi {

using namespace NReflection;

bool UiCheckableAction::initialize()
{
    const bool result = UiAction::initialize();
    setCheckable(true);
    return result;
}

bool UiCheckableAction::update()
{
    const bool result = UiAction::update();
    refreshState();
    return result;
}

bool UiCheckableAction::execute()
{
    const bool result = UiAction::execute();
    refreshState();
    return result;
}

void UiCheckableAction::refreshState()
{
    auto command = std::dynamic_pointer_cast<NCommand::CCheckableCommand>(getCommand());
    const bool checked = command && command->getState();
    setChecked(checked);
    const std::string on = readStringDecoration(command, Attribute::UIIcon);
    const std::string off = readStringDecoration(command, Attribute::UIIconOff);
    QIcon icon;
    if (!on.empty() && !off.empty()) {
        const QString path = WIconManager::resourcePath(checked ? on : off);
        icon.addPixmap(QPixmap(path), QIcon::Normal, checked ? QIcon::On : QIcon::Off);
    } else {
        icon.addPixmap(QPixmap(checked ? CheckedIcon : UncheckedIcon), QIcon::Normal,
                       checked ? QIcon::On : QIcon::Off);
    }
    setIcon(icon);
}

} // namespace CoreUi
