/*
 * Adds a check mark to the run and update cycle of UiAction. Both update and execute let the base
 * class do its work first and hand its result on unchanged, and in between refreshState copies the
 * command's state into the check mark and the icon.
 */
#include "CoreUi/UiCheckableAction.h"

#include "Command/CGenericCommands.h"
#include "Controls/IconBundle.h"
#include "CoreUi/WIconManager.h"
#include "Reflection/AttributeKeys.h"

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
    // Qt flips the check mark of a checkable action before it emits triggered, so the mark can be
    // ahead of the command. An unchecked entry that is clicked and then cancelled shows a check
    // until refreshState reads false and clears it, hence the refresh whatever the result.
    const bool result = UiAction::execute();
    refreshState();
    return result;
}

void UiCheckableAction::refreshState()
{
    auto command = std::dynamic_pointer_cast<NCommand::CCheckableCommand>(getCommand());
    const bool checked = command && command->getState();
    // Emits toggled at most, never triggered, so setting the mark from here starts no new run.
    setChecked(checked);
    const std::string on = readStringDecoration(command, Attribute::UIIcon);
    const std::string off = readStringDecoration(command, Attribute::UIIconOff);
    QIcon icon;
    // Both decorations are needed: a command that names just one of them gets the two stock
    // checkbox pictures, so the pair never mixes styles.
    if (!on.empty() && !off.empty()) {
        IconBundle::addPicture(icon, WIconManager::resourcePath(checked ? on : off), QIcon::Normal,
                               checked ? QIcon::On : QIcon::Off);
    } else {
        IconBundle::addPicture(icon, QString::fromLatin1(checked ? CheckedIcon : UncheckedIcon),
                               QIcon::Normal, checked ? QIcon::On : QIcon::Off);
    }
    setIcon(icon);
}

} // namespace CoreUi
