#pragma once

#include "Core/ValueTypes.h"
#include "Process/MOperation.h"
#include "Reflection/MObject.h"
#include "Reflection/MType.h"

#include <memory>
#include <string>

namespace NProcess {
class MFileParameter;
}

namespace NImage {

// What the brushes, pens and painted objects share to read their parameters and to describe their types.
class PaintParameters
{
public:
    using TaskShared = std::shared_ptr<NProcess::MTask>;

    // The parameter's value as the task's operation context gives it, the context fetched afresh for the
    // read; the fallback for a parameter that an object read back from a file lacks.
    template <class P, class V>
    static V valueOf(const std::shared_ptr<P>& parameter, const TaskShared& task, const V& fallback)
    {
        return parameter ? parameter->getValue(NProcess::MOperation::getOperationContext(task)) : fallback;
    }

    // A brush or pen kind: its name is the type's description, its label stays empty.
    static void describeKind(const std::shared_ptr<NReflection::MType>& type, const std::string& description,
                             const std::string& icon);
    // The abstract levels: never offered on their own, shown as an item of an operation sequence.
    static void describeAbstractLevel(const std::shared_ptr<NReflection::MType>& type);
    static void labelField(const std::shared_ptr<NReflection::MType>& type, const std::string& field,
                           const std::string& label);
    static void hideField(const std::shared_ptr<NReflection::MType>& type, const std::string& field);
    // An operation offered in the libraries: label and description both the text.
    static void describeOperation(const std::shared_ptr<NReflection::MType>& type, const std::string& label);
    // A field's label and description both the text.
    static void describeField(const std::shared_ptr<NReflection::MType>& type, const std::string& field,
                              const std::string& label);
    // A shape-file chooser starts in the shapes folder of the user's documents until the user picks a
    // file; a folder stored before (the user's choice) is kept.
    static void seedShapeFolder(const std::shared_ptr<NReflection::MType>& type,
                                const std::shared_ptr<NReflection::MObject>& fileParameter);
    // The "SVG File" parameter of the shape-file masks and borders, its chooser's folder seeded as above;
    // requestFileOpen says whether the chooser opens as soon as the parameter's editor is built.
    static std::shared_ptr<NProcess::MFileParameter>
    createShapeFileParameter(const std::shared_ptr<NReflection::MType>& type, bool requestFileOpen);
};

} // namespace NImage
