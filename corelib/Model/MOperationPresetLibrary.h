#pragma once

#include "Model/MModelLibrary.h"
#include "Model/MOperationPresetDirectory.h"

namespace NModel {
class MApplication;
}

namespace NProcess {

class MOperationPreset;
class MOperationSequence;

using NModel::MApplication;

#define MOperationPresetLibrary_FIELDS(F, C)                                                                 \
    F(C, WEAK, Application, MApplication)                                                                    \
    F(C, OBJECT, OperationPresets, MOperationPresetDirectory)

// Every operation preset of the application, in one tree of preset directories below the root directory
// "OperationPresets". The application owns the library and writes it to the user's presets file after
// each change the preset commands make. Editing thread only.
class MOperationPresetLibrary : public NModel::MModelLibrary
{
    ZAVREK_CLASS(MOperationPresetLibrary, NModel::MModelLibrary, MOperationPresetLibrary_FIELDS)

public:
    using PresetShared = std::shared_ptr<MOperationPreset>;
    using SequenceShared = std::shared_ptr<MOperationSequence>;
    using DirectoryShared = std::shared_ptr<MOperationPresetDirectory>;

    // Gives the library an empty root directory.
    bool initialize() override;

    // A new preset holding copies of the sequence's operations (object operations only when asked), filed
    // in the directory or, without one, in the root directory; none without a sequence. The name is
    // taken as given: callers that want it unique ask uniquePresetName first.
    PresetShared createPreset(const std::string& name, const SequenceShared& sequence,
                              const DirectoryShared& directory, bool includeObjects);
    // Replaces the preset's operations by copies of the sequence's; name, type, library link and
    // directory stay. The directory argument is not used.
    bool updatePreset(const PresetShared& preset, const SequenceShared& sequence,
                      const DirectoryShared& directory, bool includeObjects);
    // Takes every occurrence of the preset out of the tree; false only without a root directory.
    bool removePreset(const PresetShared& preset);

    // Exact, case-sensitive comparisons with the names of the presets anywhere in the tree; directories
    // never match. A library without a root directory holds no presets.
    bool hasPresetName(const std::string& name) const;
    PresetShared getPresetByName(const std::string& name) const;
    // The base name itself when free, else the base name with "_1", "_2" ... whichever comes first free.
    std::string uniquePresetName(const std::string& baseName) const;

    // "Description, Description, ..." of at most ten operations; a single object operation is named first
    // and its sub-operations listed after " + ".
    static std::string computePresetDescription(const SequenceShared& sequence);

    // Tells the library's observers of presets set, added or removed anywhere in the tree.
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

    // Every preset below the root directory, depth first in child order; objects of other classes that a
    // file may have put there are left out.
    std::vector<PresetShared> getAllPresets() const;

private:
    static SequenceShared copyOperations(const SequenceShared& source, bool includeObjects);
};

} // namespace NProcess
