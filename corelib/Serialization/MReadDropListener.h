#pragma once

#include "Reflection/Forward.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NReflection {

// For a caller that wants to know where a read left objects out: while a listener lives on a thread, the
// readers of that thread tell it, once the read is done, of every object they left out because no loaded
// package defines its class. It hears the class's name (or its id where the file does not name it) and the
// objects that were open above the one left out, the root first. Listeners nest; the innermost one hears.
class MReadDropListener
{
public:
    using Holders = std::vector<std::shared_ptr<MObject>>;
    using Heard = std::function<void(const std::string& className, const Holders& holders)>;

    explicit MReadDropListener(Heard heard);
    ~MReadDropListener();
    MReadDropListener(const MReadDropListener&) = delete;
    MReadDropListener& operator=(const MReadDropListener&) = delete;

    // The innermost listener of this thread, or none.
    static const MReadDropListener* current();
    void tell(const std::string& className, const Holders& holders) const;

private:
    Heard m_heard;
    const MReadDropListener* m_outer;
};

} // namespace NReflection
