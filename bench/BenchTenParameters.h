/*
 * Declares an operation that does nothing but carry ten double parameters, P0 to P9, for
 * benchmarks that need an object of an effect's size. The fields are listed once in a macro, which
 * the class declaration here and the class definition in the source file both expand, so the two
 * cannot drift apart. The parameter objects themselves are made in initialize.
 */
#pragma once

#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Reflection/ClassMacros.h"

namespace ProjectBenchTypes {

using NProcess::MDoubleParameter;

// F is the macro applied to each field and C is handed through to it. A further parameter needs a
// line here, an entry in the array and a setter call in initialize.
#define BenchTenParameters_FIELDS(F, C)                                                                      \
    F(C, OBJECT, P0, MDoubleParameter)                                                                       \
    F(C, OBJECT, P1, MDoubleParameter)                                                                       \
    F(C, OBJECT, P2, MDoubleParameter)                                                                       \
    F(C, OBJECT, P3, MDoubleParameter)                                                                       \
    F(C, OBJECT, P4, MDoubleParameter)                                                                       \
    F(C, OBJECT, P5, MDoubleParameter)                                                                       \
    F(C, OBJECT, P6, MDoubleParameter)                                                                       \
    F(C, OBJECT, P7, MDoubleParameter)                                                                       \
    F(C, OBJECT, P8, MDoubleParameter)                                                                       \
    F(C, OBJECT, P9, MDoubleParameter)

// An operation of ten parameters, as an effect is.
class BenchTenParameters : public NProcess::MOperation
{
    ZAVREK_CLASS(BenchTenParameters, NProcess::MOperation, BenchTenParameters_FIELDS)

public:
    bool initialize() override
    {
        // The base class is set up first, before the fields of this class are filled.
        MOperation::initialize();
        // The name given to each parameter equals the name of the field it is stored in. The
        // second argument runs from 0 to 9, so no two parameters are alike.
        const std::shared_ptr<MDoubleParameter> parameters[] = {
            MDoubleParameter::Create("P0", 0, 0, 100, 1, false),
            MDoubleParameter::Create("P1", 1, 0, 100, 1, false),
            MDoubleParameter::Create("P2", 2, 0, 100, 1, false),
            MDoubleParameter::Create("P3", 3, 0, 100, 1, false),
            MDoubleParameter::Create("P4", 4, 0, 100, 1, false),
            MDoubleParameter::Create("P5", 5, 0, 100, 1, false),
            MDoubleParameter::Create("P6", 6, 0, 100, 1, false),
            MDoubleParameter::Create("P7", 7, 0, 100, 1, false),
            MDoubleParameter::Create("P8", 8, 0, 100, 1, false),
            MDoubleParameter::Create("P9", 9, 0, 100, 1, false)};
        // The setters carry the field name in their own name, so each is called by itself instead
        // of in a loop.
        setP0(parameters[0]);
        setP1(parameters[1]);
        setP2(parameters[2]);
        setP3(parameters[3]);
        setP4(parameters[4]);
        setP5(parameters[5]);
        setP6(parameters[6]);
        setP7(parameters[7]);
        setP8(parameters[8]);
        setP9(parameters[9]);
        return true;
    }
};

} // namespace ProjectBenchTypes
