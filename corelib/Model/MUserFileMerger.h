#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace NProcess {
class MCommandHistoryManager;
class MOperationPreset;
class MOperationPresetLibrary;
} // namespace NProcess

namespace NModel {

// Two running copies of the program share the preset library and the command history of one user. Before
// a copy writes one of these files it reads what the other may have written since, and merges it into
// its own by identity (a preset's UUID, a history entry's list and name), against what it knew of the
// file when it last read or wrote it (its base): what the other added comes in, and what this copy
// deleted stays deleted. Where both copies hold a preset, this copy's content is written: a copy never
// takes over the other's content, so that nothing one copy could not read whole (a missing plug-in's
// objects) is carried into the other.
class MUserFileMerger
{
public:
    // Identities of presets.
    using PresetBase = std::set<std::string>;
    // List name and entry name.
    using HistoryBase = std::set<std::pair<std::string, std::string>>;

    static PresetBase presetState(const NProcess::MOperationPresetLibrary& library);
    // Moves into ours what the merge takes from theirs (the file just read), which is spent after it.
    static void mergePresets(NProcess::MOperationPresetLibrary& ours,
                             NProcess::MOperationPresetLibrary& theirs, const PresetBase& base);

    static HistoryBase historyState(const NProcess::MCommandHistoryManager& history);
    // Entries of theirs that ours lacks and did not have at the base come first in each list, oldest
    // first, then ours; the oldest go where a list would hold more than the limit.
    static void mergeHistory(NProcess::MCommandHistoryManager& ours,
                             const NProcess::MCommandHistoryManager& theirs, const HistoryBase& base,
                             uint64_t limit);

    // The identity text of a preset, empty for the nil identity, which names no preset in particular.
    static std::string identityOf(const NProcess::MOperationPreset& preset);
};

} // namespace NModel
