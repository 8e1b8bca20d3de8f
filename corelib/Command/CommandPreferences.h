#pragma once

#include "Reflection/MObject.h"

#include <map>
#include <string>

namespace NProcess {
class MStringChoiceParameter;
}

namespace NCommand {

class MCommand;

// What a command type remembers from one run to the next, also across runs of the program: settings in the
// application's preferences under the command type's name, a dot and the setting's name
// ("CSaveCompositionFrames.OutputDir"). A stored value of another class than the reader expects counts as
// none. Read and written on the thread that runs commands.
class CommandPreferences
{
public:
    static std::string key(const MCommand& command, const std::string& setting);
    static NReflection::MObject::Shared get(const MCommand& command, const std::string& setting);
    static void remember(const MCommand& command, const std::string& setting,
                         const NReflection::MObject::Shared& value);

    // A text setting; empty when there is none.
    static std::string text(const MCommand& command, const std::string& setting);
    // An empty text is not remembered: what was remembered before stays.
    static void rememberText(const MCommand& command, const std::string& setting, const std::string& text);
    // The remembered folder when it is an existing folder of this system, named by its absolute path; empty
    // otherwise (a folder since removed, a path stored on another system).
    static std::string folder(const MCommand& command, const std::string& setting);
};

// The remembered settings a command's dialog is offered. A setting the user has not set (empty, at its
// default, or still showing what it was offered before) is offered what was remembered last, so that the
// dialog of a command made before another export ran shows that export's settings when it opens. Once
// the command has run, its settings are the user's and none is offered any more.
class OfferedSettings
{
public:
    // The value to put into a setting now showing `current`, which is `unset` when it holds nothing of the
    // user's: `value`, worked out from remembered ones (a file name in the remembered folder), or empty
    // when nothing is to be offered.
    std::string offerValue(const std::string& setting, const std::string& value, const std::string& current,
                           bool unset);
    // The remembered folder for a folder setting, empty when there is none to offer.
    std::string offerFolder(const MCommand& command, const std::string& setting, const std::string& current);
    // Selects the remembered text in a choice the user has not set, when the choice has that text; true
    // when it shows the remembered text now.
    bool offerChoice(const MCommand& command, const std::string& setting,
                     NProcess::MStringChoiceParameter& choice);
    // The command ran with its settings.
    void settle() { m_settled = true; }

private:
    bool mayOffer(const std::string& setting, const std::string& current, bool unset) const;

    std::map<std::string, std::string> m_offered;
    bool m_settled = false;
};

} // namespace NCommand
