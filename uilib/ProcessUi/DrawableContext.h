#pragma once

#include <memory>

namespace CoreUi {
class WSelectionManager;
}
namespace NProcess {
class MOperation;
class MOperationContext;
} // namespace NProcess

namespace ProcessUi {

// The operation context of an on-canvas editor, shared by the parameter and the operation editors: the
// operation with the document frame of its item's assembly in the composition frame that the selection
// holds.
class DrawableContext
{
public:
    // Null without an operation in a model item, without a selected composition frame, or when that frame
    // has no document frame for the item's assembly.
    static std::shared_ptr<NProcess::MOperationContext>
    build(const std::shared_ptr<NProcess::MOperation>& operation,
          const std::shared_ptr<CoreUi::WSelectionManager>& manager);
};

} // namespace ProcessUi
