#pragma once

// Reflected test classes and the scratch user folders of the model tests.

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
