#pragma once

// Test doubles of the parameter tests: operation data that keeps values, application services over
// folders of the test's own, and an operation with one parameter of every kind.

#include "Process/ApplicationServices.h"
#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MCurveParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MLabelParameter.h"
#include "Process/MLongParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationData.h"
#include "Process/MPositionParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTextParameter.h"
#include "Runtime/MPreferenceManager.h"

#include <map>
#include <memory>
#include <string>

namespace ParameterProbes {

using namespace NProcess;

#define ZAVREK_PROBE_DATA_MEMBERS(Kind, Value, Argument)                                                     \
    std::map<const void*, Value> Kind##Values;                                                               \
    Value get##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>& parameter) override           \
    {                                                                                                        \
        ++reads;                                                                                             \
        auto found = Kind##Values.find(parameter.get());                                                     \
        return found == Kind##Values.end() ? Value() : found->second;                                        \
    }                                                                                                        \
    void set##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>& parameter, Argument value)     \
        override                                                                                             \
    {                                                                                                        \
        ++writes;                                                                                            \
        Kind##Values[parameter.get()] = value;                                                               \
    }

// Keeps one value per parameter and kind, as a run's data would, and counts its calls.
class ProbeOperationData : public MOperationData
{
    ZAVREK_CLASS(ProbeOperationData, MOperationData, ZAVREK_NO_FIELDS)

public:
    int reads = 0;
    int writes = 0;
    ZAVREK_OPERATION_DATA_KINDS(ZAVREK_PROBE_DATA_MEMBERS)
};

#undef ZAVREK_PROBE_DATA_MEMBERS

// A context carrying the data; with null data, a context that carries none.
std::shared_ptr<MOperationContext> contextWith(const std::shared_ptr<MOperationData>& data);

// Application services over folders the test names; the preferences are a manager of their own.
class ProbeServices : public ApplicationServices
{
public:
    std::string product = "TARNE";
    std::string install;
    std::string documents;
    std::shared_ptr<NReflection::MPreferenceManager> preferences = NReflection::MPreferenceManager::Create();

    std::string getProductName() const override { return product; }
    std::string getInstallDir() const override { return install; }
    std::string getDocumentsDir() const override { return documents; }
    std::shared_ptr<NReflection::MPreferenceManager> getPreferences() const override { return preferences; }
};

// Installs services for the life of the object.
class ScopedServices
{
public:
    explicit ScopedServices(std::shared_ptr<ProbeServices> services) : m_services(std::move(services))
    {
        ApplicationServices::install(m_services);
    }
    ~ScopedServices() { ApplicationServices::install(nullptr); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
    ProbeServices& operator*() const { return *m_services; }
    ProbeServices* operator->() const { return m_services.get(); }

private:
    std::shared_ptr<ProbeServices> m_services;
};

// The base type of documents, which operations name as the items they apply to.
std::shared_ptr<NReflection::MType> documentType();

#define EveryParameterOperation_FIELDS(F, C)                                                                 \
    F(C, OBJECT, Flag, MBooleanParameter)                                                                    \
    F(C, OBJECT, Push, MButtonParameter)                                                                     \
    F(C, OBJECT, Count, MIntegerParameter)                                                                   \
    F(C, OBJECT, Big, MLongParameter)                                                                        \
    F(C, OBJECT, Ratio, MFloatParameter)                                                                     \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Centre, MPositionParameter)                                                                 \
    F(C, OBJECT, Extent, MSizeParameter)                                                                     \
    F(C, OBJECT, Pages, MRangeParameter)                                                                     \
    F(C, OBJECT, Border, MRectangleParameter)                                                                \
    F(C, OBJECT, Tint, MColorParameter)                                                                      \
    F(C, OBJECT, Settings, MGroupParameter)                                                                  \
    F(C, OBJECT, Title, MStringParameter)                                                                    \
    F(C, OBJECT, Notes, MTextParameter)                                                                      \
    F(C, OBJECT, Caption, MLabelParameter)                                                                   \
    F(C, OBJECT, Image, MFileParameter)                                                                      \
    F(C, OBJECT, Folder, MDirectoryParameter)                                                                \
    F(C, OBJECT, Blend, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Fill, MObjectChoiceParameter)                                                               \
    F(C, OBJECT, Tone, MCurveParameter)

// An operation with one parameter of every kind; "Tint" and "Title" are members of the group "Settings".
class EveryParameterOperation : public MOperation
{
    ZAVREK_CLASS(EveryParameterOperation, MOperation, EveryParameterOperation_FIELDS)

public:
    bool initialize() override;
};

} // namespace ParameterProbes
