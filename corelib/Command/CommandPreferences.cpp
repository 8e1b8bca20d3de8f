/*
 * Remembers settings per command type in the application's preferences and offers them again as
 * starting values. CommandPreferences builds the keys and reads and writes the values.
 * OfferedSettings decides whether a remembered value may go into a field, and notes what it
 * offered in m_offered so that a later call can tell its own value from one the user entered.
 */
#include "Command/CommandPreferences.h"

#include "Command/MCommand.h"
#include "Core/File.h"
#include "Process/ApplicationServices.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MString.h"

namespace NCommand {

using NReflection::MObject;
using NReflection::MString;

std::string CommandPreferences::key(const MCommand& command, const std::string& setting)
{
    const auto type = command.getType();
    // For a type named "CSaveModel" and the setting "Folder" the key is "CSaveModel.Folder". All
    // commands of one type thus share their settings.
    return (type ? type->getNameValue() : std::string()) + "." + setting;
}

MObject::Shared CommandPreferences::get(const MCommand& command, const std::string& setting)
{
    return NProcess::ApplicationServices::current()->getPreference(key(command, setting));
}

void CommandPreferences::remember(const MCommand& command, const std::string& setting,
                                  const MObject::Shared& value)
{
    // Null is ignored, so a stored value cannot be erased this way.
    if (value)
        (void)NProcess::ApplicationServices::current()->addPreference(key(command, setting), value);
}

std::string CommandPreferences::text(const MCommand& command, const std::string& setting)
{
    const auto stored = get(command, setting);
    // The preference may hold another kind of object; anything but a string reads as empty, just
    // like a setting never stored.
    const auto type = stored ? stored->getType() : nullptr;
    return type && type->is(MString::Class()) ? stored->toString() : std::string();
}

void CommandPreferences::rememberText(const MCommand& command, const std::string& setting,
                                      const std::string& text)
{
    // Empty text leaves the former value in place, since text() uses empty for "nothing
    // remembered".
    if (!text.empty())
        remember(command, setting, MString::Create(text));
}

std::string CommandPreferences::folder(const MCommand& command, const std::string& setting)
{
    const std::string path = text(command, setting);
    // Checked on every read, because a folder can vanish after it was stored; the preference
    // itself is left untouched.
    if (path.empty() || NCore::File::isForeignPath(path) || !NCore::File::isAbsolute(path) ||
        !NCore::File::isDirectory(path))
        return std::string();
    return path;
}

bool OfferedSettings::mayOffer(const std::string& setting, const std::string& current, bool unset) const
{
    if (m_settled)
        return false;
    if (unset)
        return true;
    // A field that is no longer unset may be replaced only while it still holds the last offer:
    // after offering "/a", a current "/a" may change, but "/b" is the user's own and stays.
    const auto offered = m_offered.find(setting);
    return offered != m_offered.end() && offered->second == current;
}

std::string OfferedSettings::offerValue(const std::string& setting, const std::string& value,
                                        const std::string& current, bool unset)
{
    // An empty result tells the caller to leave the field alone.
    if (value.empty() || !mayOffer(setting, current, unset))
        return std::string();
    m_offered[setting] = value;
    return value;
}

std::string OfferedSettings::offerFolder(const MCommand& command, const std::string& setting,
                                         const std::string& current)
{
    return offerValue(setting, CommandPreferences::folder(command, setting), current, current.empty());
}

bool OfferedSettings::offerChoice(const MCommand& command, const std::string& setting,
                                  NProcess::MStringChoiceParameter& choice)
{
    const std::string wanted = CommandPreferences::text(command, setting);
    // A choice counts as unset while its current index is the default one.
    if (wanted.empty() ||
        !mayOffer(setting, choice.getValue(), choice.getCurrentIndex() == choice.getDefaultValue()))
        return false;
    for (uint64_t index = 0; index < choice.getItemCount(); ++index) {
        const auto item = choice.getItem(index);
        // Matched by text rather than by index, so the remembered entry is found even if the items
        // are reordered; the first match wins.
        if (!item || item->getValue() != wanted)
            continue;
        // Skips a needless change, yet the offer is still recorded below.
        if (index != choice.getCurrentIndex())
            choice.setCurrentIndex(index);
        m_offered[setting] = wanted;
        return true;
    }
    // The remembered text is no longer among the items: the choice and m_offered stay as they
    // were.
    return false;
}

} // namespace NCommand
