#pragma once

// Reflected test classes and the scratch user folders of the model tests.

#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/MOperation.h"
#include "Reflection/MInteger.h"
#include "ScratchFolder.h"

#include <string>

namespace ApplicationProbes {

using namespace NProcess;
using NReflection::MInteger;

#define PresetEffect_FIELDS(F, C) F(C, SCALAR, Strength, MInteger)

// An effect: a plain operation with a value to tell copies apart.
class PresetEffect : public MOperation
{
    ZAVREK_CLASS(PresetEffect, MOperation, PresetEffect_FIELDS)
};

// An effect of another kind, for the common operation type.
class PresetOtherEffect : public MOperation
{
    ZAVREK_CLASS(PresetOtherEffect, MOperation, ZAVREK_NO_FIELDS)
};

// An object operation with its own sub-operations.
class PresetObject : public MOperation
{
    ZAVREK_CLASS(PresetObject, MOperation, ZAVREK_NO_FIELDS)

public:
    bool isObject() override { return true; }
};

// An effect whose type carries no description.
class PresetPlainEffect : public MOperation
{
    ZAVREK_CLASS(PresetPlainEffect, MOperation, ZAVREK_NO_FIELDS)
};

// A product's project type, with its extension.
class TripModel : public NModel::MModel
{
    ZAVREK_CLASS(TripModel, NModel::MModel, ZAVREK_NO_FIELDS)
};

// A product's application: it makes the list of open models, and its model type is TripModel.
class TripApplication : public NModel::MApplication
{
    ZAVREK_CLASS(TripApplication, NModel::MApplication, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

// Counts the changes an observed object tells it of, and keeps them from going further.
class ChangeCounter : public NReflection::MCompound
{
public:
    int inserts = 0, changes = 0, removes = 0;
    static std::shared_ptr<ChangeCounter> Create()
    {
        auto counter = std::make_shared<ChangeCounter>();
        counter->setIsShared(true);
        return counter;
    }
    bool handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t, const std::string&,
                      const MObject::Shared&) override
    {
        ++inserts;
        return true;
    }
    bool handleChange(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++changes;
        return true;
    }
    bool handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++removes;
        return true;
    }
};

// A new effect with the strength and, when given, a description of its own.
std::shared_ptr<PresetEffect> makeEffect(int strength, const std::string& description = std::string());

// HOME and the XDG folders pointed at a fresh scratch folder for the life of the object, so that every
// user folder and file of the test lies below it.
class ScratchUserFolders
{
public:
    ScratchUserFolders();
    const std::string& home() const { return m_scratch.path(); }
    // ${XDG_CONFIG_HOME}/Zavrek/, where an application without product keeps its files.
    std::string userDataDir() const { return m_scratch.path() + "/config/Zavrek/"; }

private:
    ZavrekTest::ScratchFolder m_scratch;
    ZavrekTest::ScopedEnv m_home;
    ZavrekTest::ScopedEnv m_config;
    ZavrekTest::ScopedEnv m_cache;
    ZavrekTest::ScopedEnv m_data;
    ZavrekTest::ScopedEnv m_configDirs;
};

} // namespace ApplicationProbes
