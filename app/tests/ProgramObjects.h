#pragma once

// How the tests of the whole program add operations to a picture as a user does: through the operations
// popup of the document's tile in the sequence strip; and how they edit an added object's parameters in
// one undo step, as the property editor does.

#include "Model/MDocument.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MCompound.h"
#include "Tarne/MTarneModel.h"

#include <QRectF>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace ModelUi {
class UiDocumentAssemblyItem;
}

namespace TarneTest {

template <class P>
std::shared_ptr<P> parameterOf(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<P>(compound->getField(name)) : nullptr;
}

NProcess::MOperationSequence::Shared sequenceOf(const NModel::MDocument::Shared& document);

// The add entry of the popup whose command is of the class and carries an operation of the type, looked
// for in the menu and its submenus.
QAction* findAddEntry(QMenu* menu, const char* commandClass, const char* operationClass);

// Opens the document's operations popup with its "FX" button, as a user does, and picks the entry: the
// popup runs an event loop of its own, so the choice is made from a timer inside it.
bool addThroughPopup(ModelUi::UiDocumentAssemblyItem* item, const char* commandClass,
                     const char* operationClass);

// The operation the popup's entry appended to the document, null when none of the type came.
NProcess::MOperation::Shared addedThroughPopup(ModelUi::UiDocumentAssemblyItem* item,
                                               const NModel::MDocument::Shared& document,
                                               const char* commandClass, const char* operationClass);

// Edits of an object's parameters, in one undo step as the property editor makes them, followed by the
// reactions the editor asks for with the document's first frame.
bool editObject(const NTarne::MTarneModel::Shared& project, const NModel::MDocument::Shared& document,
                const NProcess::MOperation::Shared& operation, const std::function<bool()>& edits);

// The object's centre and size, in percent of the canvas.
bool place(const NProcess::MOperation::Shared& operation, const QRectF& box);

} // namespace TarneTest
