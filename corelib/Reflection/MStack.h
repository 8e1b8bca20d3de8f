#pragma once

#include "Reflection/MVector.h"

namespace NReflection {

// The stack face of a container: last in, first out.
class IStack
{
public:
    virtual ~IStack() = default;
    virtual MObject::Shared top() = 0;
    virtual MObject::Shared pop(uint64_t count) = 0;
    virtual MObject::Shared pop() = 0;
    virtual bool push(const MObject::Shared& item) = 0;
    bool isStack() const { return true; }

    static std::shared_ptr<IStack> Cast(const std::shared_ptr<MObject>& object)
    {
        return std::dynamic_pointer_cast<IStack>(object);
    }
    static IStack* Cast(MObject* const& object) { return dynamic_cast<IStack*>(object); }
};

// A vector used as a stack: the top is the last position, so every push and pop is the vector's own
// add and remove, recorded and announced as such.
template <class T, template <class> class Hold = MStrongHold>
class MStack : public MVector<T, Hold>, public IStack
{
public:
    using Base = MVector<T, Hold>;
    ZAVREK_UNREGISTERED_CLASS(MStack, Base)

public:
    MObject::Shared top() override
    {
        const uint64_t n = this->count();
        return n > 0 ? this->get(n - 1) : nullptr;
    }
    MObject::Shared pop() override
    {
        const uint64_t n = this->count();
        if (n == 0)
            return nullptr;
        MObject::Shared item = this->get(n - 1);
        this->removeItem(n - 1);
        return item;
    }
    // Removes up to count items, one recorded removal each, and answers the item of the count-th
    // step: null when the stack ran empty before it.
    MObject::Shared pop(uint64_t count) override
    {
        MObject::Shared answer;
        for (uint64_t step = 1; step <= count; ++step) {
            const uint64_t n = this->count();
            if (n == 0)
                break;
            if (step == count)
                answer = this->get(n - 1);
            this->removeItem(n - 1);
        }
        return answer;
    }
    // An item of another class is refused, as the vector's add refuses it.
    bool push(const MObject::Shared& item) override { return this->add(item); }
};

} // namespace NReflection
