#pragma once

// Reflected classes that the serializer tests write and read.

#include "Reflection/MBoolean.h"
#include "Reflection/MCompound.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MValueList.h"

#include <string>
#include <vector>

namespace SerializerTestTypes {

using namespace NReflection;

#define SerLeaf_FIELDS(F, C) F(C, SCALAR, Flag, MInteger)

class SerLeaf : public MCompound
{
    ZAVREK_CLASS(SerLeaf, MCompound, SerLeaf_FIELDS)
};

#define SerSample_FIELDS(F, C)                                                                               \
    F(C, SCALAR, Name, MString)                                                                              \
    F(C, OBJECT, Child, MObject)                                                                             \
    F(C, SCALAR, Count, MInteger)                                                                            \
    F(C, SCALAR, Ratio, MDouble)                                                                             \
    F(C, SCALAR, Flag, MBoolean)                                                                             \
    F(C, SCALAR, Big, MLong)                                                                                 \
    F(C, SCALAR, Position, MIndex)                                                                           \
    F(C, OBJECT, Leaf, SerLeaf)                                                                              \
    F(C, OBJECT, Items, MObjectVector)                                                                       \
    F(C, OBJECT, Texts, MStringVector)                                                                       \
    F(C, OBJECT, Named, MStringObjectMap)                                                                    \
    F(C, OBJECT, Bag, MObjectSet)                                                                            \
    F(C, OBJECT, Keyed, MStringObjectCollection)                                                             \
    F(C, WEAK, Target, MObject)                                                                              \
    F(C, SCALAR, Hidden, MString)

// Fields of every kind: scalars, a declared compound, vectors, a map, a set, a keyed collection, a
// reference and a field that is not written.
class SerSample : public MCompound
{
    ZAVREK_CLASS(SerSample, MCompound, SerSample_FIELDS)
};

#define SerDefaulted_FIELDS(F, C) F(C, OBJECT, Leaf, SerLeaf)

// Makes its Leaf in initialize; a read fills that very object.
class SerDefaulted : public MCompound
{
    ZAVREK_CLASS(SerDefaulted, MCompound, SerDefaulted_FIELDS)

public:
    bool initialize() override;
};

// A scalar whose text cannot be taken: writing it throws.
class SerThrowing : public MScalar
{
    ZAVREK_CLASS(SerThrowing, MScalar, ZAVREK_NO_FIELDS)

public:
    std::string getString() const override;
};

#define SerDefaults_FIELDS(F, C)                                                                             \
    F(C, SCALAR, Count, MInteger)                                                                            \
    F(C, SCALAR, Big, MLong)                                                                                 \
    F(C, SCALAR, Scale, MFloat)                                                                              \
    F(C, SCALAR, Ratio, MDouble)                                                                             \
    F(C, SCALAR, Corner, MPoint2D)                                                                           \
    F(C, SCALAR, Tint, MColor)                                                                               \
    F(C, OBJECT, Knots, MPoint2DList)                                                                        \
    F(C, OBJECT, Steps, MIntegerList)

// Values that initialize sets to something other than what a new scalar holds, as parameters do.
class SerDefaults : public MCompound
{
    ZAVREK_CLASS(SerDefaults, MCompound, SerDefaults_FIELDS)

public:
    bool initialize() override;
};

// Its objects are not serializable, as the application is not: the writer never writes one.
class SerUnwritten : public MCompound
{
    ZAVREK_CLASS(SerUnwritten, MCompound, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
    static int made;
};

#define SerLate_FIELDS(F, C) F(C, SCALAR, LateText, MString)

// Registered only when a test first asks for it, after the compact index of the process is built.
class SerLate : public MCompound
{
    ZAVREK_CLASS(SerLate, MCompound, SerLate_FIELDS)
};

// A fully filled sample; every call makes new objects.
std::shared_ptr<SerSample> makeSample();

// The text of a tree in the plain form with every identifier replaced by its order of appearance, so
// that two trees of the same content give the same text.
std::string canonicalText(const MObject::Shared& root);

// Reading and writing through the serializer registry, as the serializer tests do it.
struct ReadResult
{
    bool ok = false;
    MObject::Shared object;
    std::string error;
    std::vector<std::string> warnings;
};

ReadResult readText(const std::string& text, const std::string& format = "qob");
ReadResult readFile(const std::string& path);
// The tree the reader builds from a plain text, also where the read answers false and hands back nothing:
// what the lines after a refused one still give.
MObject::Shared readTree(const std::string& text);
// The text as one zlib stream compressed at the level, as a compressed file holds it.
std::string deflateAt(const std::string& text, int level);
// The written text; a failed write fails the test.
std::string writeText(const MObject::Shared& root, const std::string& options = "",
                      const std::string& format = "qob");

} // namespace SerializerTestTypes
