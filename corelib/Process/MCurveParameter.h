#pragma once

#include "Process/MCurve.h"
#include "Process/MValueParameter.h"

namespace NProcess {

#define MCurveParameter_FIELDS(F, C) F(C, ATOMIC_OBJECT, Default, MCurve)

// A parameter whose value is a curve object. A curve has no per-run value: with a context that carries
// operation data the parameter answers no curve and takes none.
class MCurveParameter : public MParameter
{
    ZAVREK_CLASS(MCurveParameter, MParameter, MCurveParameter_FIELDS)

public:
    using CurveShared = std::shared_ptr<MCurve>;

    // The parameter holds that very curve as its default, not a copy.
    static Shared Create(const std::string& name, const CurveShared& defaultCurve);

    CurveShared getValue(const OperationContextShared& context = nullptr) const;
    void setValue(const CurveShared& curve, const OperationContextShared& context = nullptr);
    // "DataObject" as a curve; null while unset or when it is no curve.
    CurveShared getMCurve() const;
};

} // namespace NProcess
