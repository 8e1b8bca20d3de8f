#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MObjectVector.h"

#include <unordered_map>

namespace NReflection {

#define MSerializerDocument_FIELDS(F, C)                                                                     \
    F(C, OBJECT, Index, MStringVector)                                                                       \
    F(C, OBJECT, Data, MObject)                                                                              \
    F(C, OBJECT, Names, MStringVector)

// The wrapper of the compact form: the Index lists the ids of the types and fields, and the lines below
// Data name them by their position in it. Names, written after Data, lists the names of the classes that
// Data holds, so that a reader that does not know a class can still tell which one it is.
class MSerializerDocument : public MCompound
{
    ZAVREK_CLASS(MSerializerDocument, MCompound, MSerializerDocument_FIELDS)

public:
    using InvertedIndex = std::unordered_map<std::string, int32_t>;

    bool initialize() override;

    // Sets Index to the process-wide list of every type id and field id, built on the first call.
    bool buildIndex();
    // The position of an id in the Index, or -1.
    int32_t getIndexPosition(const std::string& id);
    bool buildInvertedIndex();
    // The text at a position of the Index, ids turned into names on the first call; empty past the end.
    std::string getIndexName(uint64_t position);
    bool resolveIndexNames();
    bool isIndexResolved() const { return m_indexResolved; }

    void copyMembers(const MSerializerDocument& other)
    {
        m_invertedIndex = other.m_invertedIndex;
        m_indexResolved = other.m_indexResolved;
    }

private:
    std::shared_ptr<InvertedIndex> m_invertedIndex;
    bool m_indexResolved = false;
};

} // namespace NReflection
