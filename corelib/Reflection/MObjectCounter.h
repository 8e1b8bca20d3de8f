#pragma once

#include "Reflection/MVisitor.h"

namespace NReflection {

// Counts the visitAny calls of walks: 2 for the root, 1 for every other object entered and 1 for every
// empty item met. It follows every item, references and owners included.
class MObjectCounter : public MVisitor
{
    ZAVREK_UNREGISTERED_CLASS(MObjectCounter, MVisitor)

public:
    bool visitAny(const MObject::Shared&, ITraverser&) override
    {
        ++m_count;
        return true;
    }

    // Adds one walk from the root to the count and answers the total; a fresh counter per question.
    uint64_t countObjects(const MObject::Shared& root);
    uint64_t getCount() const { return m_count; }

protected:
    void copyMembers(const MObjectCounter& other) { m_count = other.m_count; }

private:
    uint64_t m_count = 0;
};

} // namespace NReflection
