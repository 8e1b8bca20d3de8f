/*
 * Compares ours, theirs and a base set, and takes from theirs what neither ours nor the base
 * knows. The state functions record a base as a set of keys; the merge functions look keys up in
 * it, so a key in the base but gone from ours counts as deleted here. Nothing is held between
 * calls: the caller keeps the base and passes it back. Presets are moved out of theirs, while
 * history entries are duplicated.
 */
#include "Model/MUserFileMerger.h"

#include "Model/MCommandHistoryManager.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MUUID.h"

#include <algorithm>
#include <map>
#include <vector>

namespace NModel {

using namespace NReflection;
using NProcess::MCommandHistoryManager;
using NProcess::MOperationPreset;
using NProcess::MOperationPresetDirectory;
using NProcess::MOperationPresetLibrary;

namespace {

// Walks up from the preset's folder and puts each name in front: a preset in B, itself inside A,
// gives {B}, then {A, B}. The root's name is left out, so a preset directly under the root, or in
// no folder, gives an empty path.
std::vector<std::string> directoryPath(const MOperationPreset& preset, const MOperationPresetLibrary& library)
{
    std::vector<std::string> names;
    auto root = library.getOperationPresets();
    MDirectory::Shared directory = preset.getDirectory();
    // Bounded by the depth of any tree a file can hold; a folder never holds its own ancestor.
    for (int depth = 0; directory && directory != root && depth < 4096; ++depth) {
        names.insert(names.begin(), directory->getNameValue());
        directory = directory->getParentDirectory();
    }
    return names;
}

// Takes the first child folder whose name matches exactly at each level and creates the missing
// ones. An empty path gives the root.
std::shared_ptr<MOperationPresetDirectory> directoryAt(MOperationPresetLibrary& library,
                                                       const std::vector<std::string>& names)
{
    auto directory = library.getOperationPresets();
    for (const auto& name : names) {
        std::shared_ptr<MOperationPresetDirectory> next;
        for (uint64_t i = 0; directory && i < directory->getChildCount() && !next; ++i) {
            auto child = std::dynamic_pointer_cast<MOperationPresetDirectory>(directory->getChild(i));
            if (child && child->getNameValue() == name)
                next = child;
        }
        if (!next) {
            next = MOperationPresetDirectory::Create();
            next->setNameValue(name);
            // A folder that cannot be added sends the preset to the root instead; mergePresets has
            // checked that root, so it uses the result without a test.
            if (!directory || !directory->addChild(next))
                return library.getOperationPresets();
        }
        directory = next;
    }
    return directory;
}

// The owner is asked for after the removal from the folder, so only a holder that still remains is
// unset.
void detach(const std::shared_ptr<MOperationPreset>& preset)
{
    if (auto directory = preset->getDirectory())
        (void)directory->removeChild(preset);
    if (auto holder = preset->getOwner())
        (void)preset->unsetOwner(holder);
}

} // namespace

std::string MUserFileMerger::identityOf(const MOperationPreset& preset)
{
    auto uuid = preset.getUUID();
    if (!uuid)
        return std::string();
    const std::string text = uuid->getString();
    // Zeros and hyphens alone count as no identity; one other character, as in 0000-0001, keeps
    // the text.
    return text.find_first_not_of("0-") == std::string::npos ? std::string() : text;
}

MUserFileMerger::PresetBase MUserFileMerger::presetState(const MOperationPresetLibrary& library)
{
    PresetBase state;
    for (const auto& preset : library.getAllPresets()) {
        const std::string identity = identityOf(*preset);
        if (!identity.empty())
            state.insert(identity);
    }
    return state;
}

// With ours {A}, base {A, B} and theirs {A, B, C}, only C moves in. A preset that theirs no longer
// has stays in ours.
void MUserFileMerger::mergePresets(MOperationPresetLibrary& ours, MOperationPresetLibrary& theirs,
                                   const PresetBase& base)
{
    if (!ours.getOperationPresets() || !theirs.getOperationPresets())
        return;
    std::map<std::string, std::shared_ptr<MOperationPreset>> mine;
    for (const auto& preset : ours.getAllPresets()) {
        const std::string identity = identityOf(*preset);
        if (!identity.empty())
            mine.emplace(identity, preset);
    }
    // ours must already be owned by a shared_ptr, or shared_from_this has nothing to share.
    auto self = std::static_pointer_cast<MOperationPresetLibrary>(ours.shared_from_this());
    for (const auto& preset : theirs.getAllPresets()) {
        const std::string identity = identityOf(*preset);
        if (identity.empty())
            continue;
        // Held here, or deleted here since the base (it stays deleted).
        if (mine.count(identity) != 0 || base.count(identity) != 0)
            continue;
        // The path has to be read first: detach takes the preset out of the folder where the walk
        // starts.
        const auto path = directoryPath(*preset, theirs);
        detach(preset);
        preset->setOperationPresetLibrary(self);
        if (directoryAt(ours, path)->addChild(preset))
            mine.emplace(identity, preset);
    }
}

MUserFileMerger::HistoryBase MUserFileMerger::historyState(const MCommandHistoryManager& history)
{
    HistoryBase state;
    auto map = history.getHistoryMap();
    if (!map)
        return state;
    for (const auto& key : map->getKeys()) {
        // This pointer owns nothing, so the map must keep the list alive through the loop. An item
        // that is no vector gives null and adds nothing.
        auto* list = dynamic_cast<IVector*>(map->getItem(key->getValue()).get());
        for (uint64_t i = 0; list && i < list->count(); ++i)
            if (auto entry = std::dynamic_pointer_cast<MEntity>(list->get(i)))
                state.emplace(key->getValue(), entry->getNameValue());
    }
    return state;
}

// With limit 4, ours [c, d, e], theirs [a, b, c] and c in the base, a and b go in at 0 and 1,
// giving [a, b, c, d, e]; one removal from the front leaves [b, c, d, e].
void MUserFileMerger::mergeHistory(MCommandHistoryManager& ours, const MCommandHistoryManager& theirs,
                                   const HistoryBase& base, uint64_t limit)
{
    auto theirMap = theirs.getHistoryMap();
    auto ourMap = ours.getHistoryMap();
    if (!theirMap || !ourMap)
        return;
    for (const auto& key : theirMap->getKeys()) {
        const std::string name = key->getValue();
        auto theirObject = theirMap->getItem(name);
        auto* theirList = dynamic_cast<IVector*>(theirObject.get());
        if (!theirList)
            continue;
        auto ourObject = ourMap->getItem(name);
        auto* ourList = dynamic_cast<IVector*>(ourObject.get());
        if (!ourList) {
            // A list this copy has not got: a new one of the same class, filled below.
            auto made = theirObject->getType() ? theirObject->getType()->createObject() : nullptr;
            ourList = dynamic_cast<IVector*>(made.get());
            // The list is set before any entry is filtered, so it may stay empty.
            if (!ourList || !ourMap->setItem(name, made))
                continue;
            ourObject = made;
        }
        std::set<std::string> present;
        for (uint64_t i = 0; i < ourList->count(); ++i)
            if (auto entry = std::dynamic_pointer_cast<MEntity>(ourList->get(i)))
                present.insert(entry->getNameValue());
        // Both the place of the next insert and the number of entries added so far.
        uint64_t at = 0;
        for (uint64_t i = 0; i < theirList->count(); ++i) {
            auto entry = std::dynamic_pointer_cast<MEntity>(theirList->get(i));
            // present grows with each insert, so a name that theirs holds twice in one list comes
            // in once.
            if (!entry || present.count(entry->getNameValue()) || base.count({name, entry->getNameValue()}))
                continue;
            auto copy = entry->duplicate(true);
            if (copy && ourList->insert(at, copy)) {
                ++at;
                present.insert(entry->getNameValue());
            }
        }
        // A list that was longer already keeps its length: the merge only ever adds.
        const uint64_t keep = std::max(limit, ourList->count() - at);
        // A refused remove ends the loop, which could otherwise run forever.
        while (ourList->count() > keep && ourList->remove(0)) {
        }
    }
}

} // namespace NModel
