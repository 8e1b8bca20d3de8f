/*
 * Declares the UI attributes through a single table macro, expanded here for the members and
 * declarations and in the source file for their creation and definitions. Because all four
 * expansions read the same rows, an attribute added to the table or taken from it changes
 * everywhere at once. Values are either text or booleans.
 */
#pragma once

#include "Reflection/MBoolean.h"
#include "Reflection/MDecorator.h"
#include "Reflection/MString.h"

namespace NReflection {

// Each row calls the macro passed as A with the class, the attribute's name, its C++ value type
// and that type's name as text. With ZAVREK_ATTRIBUTE_DECL, the Hidden row becomes
// ZAVREK_ATTRIBUTE_DECL(MUIDecorator, Hidden, MBoolean, "MBoolean"). The last two arguments must
// name the same type. A row with a third value type also needs its header above and its Class()
// call beside the others in the source file.
#define MUIDecorator_ATTRIBUTES(A, C)                                                                        \
    A(C, Action, MString, "MString")                                                                         \
    A(C, Shortcut, MString, "MString")                                                                       \
    A(C, Widget, MString, "MString")                                                                         \
    A(C, InputDialog, MString, "MString")                                                                    \
    A(C, InputWidget, MString, "MString")                                                                    \
    A(C, ProgressDialog, MString, "MString")                                                                 \
    A(C, ProgressWidget, MString, "MString")                                                                 \
    A(C, OutputWidget, MString, "MString")                                                                   \
    A(C, ThumbnailWidget, MString, "MString")                                                                \
    A(C, OutputDialog, MString, "MString")                                                                   \
    A(C, Hidden, MBoolean, "MBoolean")                                                                       \
    A(C, Icon, MString, "MString")                                                                           \
    A(C, IconOff, MString, "MString")                                                                        \
    A(C, Caption, MString, "MString")                                                                        \
    A(C, NoSlider, MBoolean, "MBoolean")                                                                     \
    A(C, NoContent, MBoolean, "MBoolean")                                                                    \
    A(C, NoValue, MBoolean, "MBoolean")                                                                      \
    A(C, NoLabel, MBoolean, "MBoolean")                                                                      \
    A(C, ConfirmationCancel, MBoolean, "MBoolean")

// The UI group: which widgets, dialogs, icons and texts show a type, field, item or object, which parts of
// a parameter editor are left out, and whether a command's question may be called off.
class MUIDecorator : public MDecorator
{
    ZAVREK_CLASS(MUIDecorator, MDecorator, ZAVREK_NO_FIELDS,
                 MUIDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_MEMBER, MUIDecorator))

public:
    // Stands after the access label, so that what the rows declare can be used from outside the
    // class.
    MUIDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DECL, MUIDecorator)
};

} // namespace NReflection
