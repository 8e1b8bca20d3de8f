#pragma once

// The one pattern every class of the effects plug-in follows: the effects, the save operation and the curve
// and channel-blur sub-operations.
//
// The class's header holds one list, a row a parameter field in the order of the type's fields, which is the
// order of the parameters, of their editors and of the fields a stored project writes: the field, its
// parameter class, the values its parameter is made with (default, limits, step, items) and what the user
// interface shows of it (caption, description, hidden flag, widget, group).
//
//   #define OImageBlur_PARAMETERS(P, BASE, C)
//       P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "The amount of blur"))
//       P(C, BlurAlpha, MBooleanParameter, toggle(true, ""), label("Blur Alpha").hidden())
//       BASE(C, ApplyToObjectLayer, label("Apply to layer"))
//
// (each line of the macro but the last ending in a backslash), and the class is declared from it:
//
//   class OImageBlur : public MImageFilter
//   {
//       ZAVREK_EFFECT_CLASS(OImageBlur, MImageFilter, OImageBlur_PARAMETERS)
//   };
//
// and its source defines the type once, with its label, from the same list:
//
//   ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_PARAMETERS,
//                        NImage::EffectDefinition::effect(type, "Blur", "Blur");)
//
// Everything else comes from the list: the record's parameter pointers (in list order) with the member
// family of ClassMacros.h (getter, undoable setter and the reflection pair per field), the type's fields
// with their decorations, the parameters initialize makes, and a plain Params struct, a member per P row
// named as the field (double, float, int32_t, bool, NCore::RGBColor, a ChoiceValue of index and item, a
// position in percent, the chosen object of an object choice), that readParameters(task) fills with every
// value read once for the task's operation context; a field without its parameter reads as its row's
// default. A BASE row places a field that a base class holds (the filter's "ApplyToObjectLayer") among the
// type's fields; it has no member of its own and no place in Params, being the frame's to read. Trailing
// arguments of ZAVREK_EFFECT_CLASS are further members of the record that are no fields.
//
// A row names its field as a token and its class: a values kind that the class's Create does not take does
// not compile. The trailing statements of ZAVREK_DEFINE_EFFECT set up the type before its fields.
//
// ZAVREK_DEFINE_EFFECT also writes initialize: the base's first, whatever it answers, then every row's
// parameter, each stored with the field's undoable setter; true. A class that does more writes its own
// initialize and defines itself with ZAVREK_DEFINE_EFFECT_TYPE, calling createParameters() there.
//
// Rows are made in type order; their parameters too, which no one can tell from another order: nothing
// observes a new object before its creator hands it out.

#include "Core/ValueTypes.h"
#include "Process/MGroupParameter.h"
#include "Process/MOperation.h"
#include "Process/MPositionParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/Forward.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace NImage {
namespace EffectDefinition {

using TypeShared = std::shared_ptr<NReflection::MType>;

// The values of a parameter: each kind makes the parameter classes whose Create takes them, named as the
// field.

// Default, minimum, maximum and step of a double or float parameter; never a percentage.
struct Real
{
    double defaultValue;
    double minimum;
    double maximum;
    double increment;

    template <class P> std::shared_ptr<P> make(const char* name) const
    {
        return P::Create(name, defaultValue, minimum, maximum, increment, false);
    }
};

struct Integer
{
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
    int32_t increment;

    template <class P> std::shared_ptr<P> make(const char* name) const
    {
        return P::Create(name, defaultValue, minimum, maximum, increment);
    }
};

// A boolean or button parameter with the text beside its control.
struct Toggle
{
    bool defaultValue;
    const char* text;

    template <class P> std::shared_ptr<P> make(const char* name) const
    {
        return P::Create(name, defaultValue, std::string(text));
    }
};

struct Colour
{
    NCore::RGBColor colour;

    template <class P> std::shared_ptr<P> make(const char* name) const { return P::Create(name, colour); }
};

// A choice among the comma-separated items, without icons; blanks around an item are not kept.
struct Choice
{
    uint64_t defaultIndex;
    const char* items;

    template <class P> std::shared_ptr<P> make(const char* name) const
    {
        return P::Create(name, defaultIndex, std::string(items), std::string());
    }
};

std::shared_ptr<NReflection::MStringVector> itemVector(const std::vector<std::string>& items);

// A choice among items kept exactly as written, without an icon list.
struct ChoiceList
{
    uint64_t defaultIndex;
    std::vector<std::string> items;

    template <class P> std::shared_ptr<P> make(const char* name) const
    {
        return P::Create(name, defaultIndex, itemVector(items), nullptr);
    }
};

struct Group
{
    bool expanded;

    template <class P> std::shared_ptr<P> make(const char* name) const { return P::Create(name, expanded); }
};

// A parameter the class makes by a function of its own, given the name.
template <class R> struct Made
{
    std::shared_ptr<R> (*function)(const std::string& name);

    template <class P> std::shared_ptr<P> make(const char* name) const { return function(name); }
};

// A field whose parameter a base class makes, or that no code gives a parameter: nothing is made.
struct Nothing
{
    template <class P> std::shared_ptr<P> make(const char*) const { return nullptr; }
};

inline Real real(double defaultValue, double minimum, double maximum, double increment)
{
    return Real{defaultValue, minimum, maximum, increment};
}
inline Integer integer(int32_t defaultValue, int32_t minimum, int32_t maximum, int32_t increment)
{
    return Integer{defaultValue, minimum, maximum, increment};
}
inline Toggle toggle(bool defaultValue, const char* text)
{
    return Toggle{defaultValue, text};
}
inline Colour colour(double red, double green, double blue, double alpha)
{
    return Colour{NCore::RGBColor{red, green, blue, alpha}};
}
inline Choice choice(uint64_t defaultIndex, const char* items)
{
    return Choice{defaultIndex, items};
}
inline ChoiceList choiceList(uint64_t defaultIndex, std::initializer_list<const char*> items)
{
    return ChoiceList{defaultIndex, std::vector<std::string>(items.begin(), items.end())};
}
// The blend modes with which an effect's layer is laid over the image, "None" first.
Choice blendModes(uint64_t defaultIndex);
inline Group group(bool expanded)
{
    return Group{expanded};
}
template <class R> Made<R> made(std::shared_ptr<R> (*function)(const std::string& name))
{
    return Made<R>{function};
}
inline Nothing inherited()
{
    return Nothing{};
}
inline Nothing unset()
{
    return Nothing{};
}

// What the type keeps under a field's name for the user interface, set in this order: label, description,
// hidden flag, widget. A text left null is not set; an empty text is set as one. A group row describes a
// field group, whose label and description are the group's own.
class Decoration
{
public:
    Decoration() = default;
    Decoration(const char* label, const char* description) : m_label(label), m_description(description) {}

    Decoration& hidden()
    {
        m_hidden = true;
        return *this;
    }
    Decoration& widget(const char* name)
    {
        m_widget = name;
        return *this;
    }
    // The field is a child of the group field of that name, defined in an earlier row.
    Decoration& inGroup(const char* name)
    {
        m_group = name;
        return *this;
    }
    Decoration& asGroup()
    {
        m_isGroup = true;
        return *this;
    }

    const char* labelText() const { return m_label; }
    const char* descriptionText() const { return m_description; }
    bool isHidden() const { return m_hidden; }
    const char* widgetName() const { return m_widget; }
    const char* groupName() const { return m_group; }
    bool isGroup() const { return m_isGroup; }

private:
    const char* m_label = nullptr;
    const char* m_description = nullptr;
    bool m_hidden = false;
    const char* m_widget = nullptr;
    const char* m_group = nullptr;
    bool m_isGroup = false;
};

inline Decoration label(const char* text)
{
    return Decoration(text, text);
}
inline Decoration label(const char* text, const char* description)
{
    return Decoration(text, description);
}
inline Decoration groupLabel(const char* text)
{
    return Decoration(text, text).asGroup();
}
inline Decoration undecorated()
{
    return Decoration();
}

// The shapes of the types: an effect offered for image documents, with the version 1.0.0 or without one;
// the abstract base of a family of sub-operations, shown by the operation widget and never offered; a
// sub-operation of one colour space, named by its word.
void effect(const TypeShared& type, const char* label, const char* description);
void unversionedEffect(const TypeShared& type, const char* label, const char* description);
// A wavelet filter: versioned, and offered for image documents through the associate of its base.
void waveletEffect(const TypeShared& type, const char* label, const char* description);
void subOperationBase(const TypeShared& type);
void subOperation(const TypeShared& type, const char* word);

// Adds the field to the type with its accessors and decorations; a group row adds a field group, or takes
// over the group of that name that a base type has.
void defineField(const TypeShared& type, const char* name, const TypeShared& parameterType,
                 NReflection::MFieldGetter getter, NReflection::MFieldSetter setter,
                 const Decoration& decoration);

// The parameter class is the class the field holds; it is registered before the field names it.
template <class C, class P>
void defineField(const TypeShared& type, const char* name, std::shared_ptr<P> (C::*)() const,
                 NReflection::MFieldGetter getter, NReflection::MFieldSetter setter,
                 const Decoration& decoration)
{
    defineField(type, name, P::Class(), getter, setter, decoration);
}

// The plain value a parameter gives for an operation context, and where it is read.
template <class P> struct Reading
{
    using Value = typename P::Value;
    static Value read(const P& parameter, const NProcess::OperationContextShared& context)
    {
        return parameter.getValue(context);
    }
};

// The item chosen, by its place and as its text.
struct ChoiceValue
{
    uint64_t index = 0;
    std::string item;
};

template <> struct Reading<NProcess::MStringChoiceParameter>
{
    using Value = ChoiceValue;
    static Value read(const NProcess::MStringChoiceParameter& parameter,
                      const NProcess::OperationContextShared& context)
    {
        return ChoiceValue{parameter.getCurrentIndex(context), parameter.getValue(context)};
    }
};

// A position in percent of the picture: what the effects place their work by.
template <> struct Reading<NProcess::MPositionParameter>
{
    using Value = NCore::Point2D;
    static Value read(const NProcess::MPositionParameter& parameter,
                      const NProcess::OperationContextShared& context)
    {
        return parameter.getPercentileValue(context);
    }
};

// A group holds fields and no value of its own.
struct NoValue
{
};

template <> struct Reading<NProcess::MGroupParameter>
{
    using Value = NoValue;
    static Value read(const NProcess::MGroupParameter&, const NProcess::OperationContextShared&)
    {
        return {};
    }
};

template <class P> using PlainValue = typename Reading<P>::Value;

template <class P, class Values>
PlainValue<P> read(const std::shared_ptr<P>& parameter, const NProcess::OperationContextShared& context,
                   const Values& values)
{
    if (parameter)
        return Reading<P>::read(*parameter, context);
    // A field without its parameter reads as the parameter its row would make.
    const auto made = values.template make<P>("");
    return made ? Reading<P>::read(*made, nullptr) : PlainValue<P>();
}

template <class Object, class C, class P, class Values>
void store(Object& object, bool (C::*setter)(const std::shared_ptr<P>&), const char* name,
           const Values& values)
{
    if (auto parameter = values.template make<P>(name))
        (void)(static_cast<C&>(object).*setter)(parameter);
}

// The same for an object made to become a copy of the source: a parameter the copy takes from the source
// is not made first.
template <class Object, class C, class P, class Values>
void storeMissing(Object& object, const Object& source, bool (C::*setter)(const std::shared_ptr<P>&),
                  std::shared_ptr<P> (C::*getter)() const, const char* name, const Values& values)
{
    if (NReflection::MObject::makesField(&static_cast<const C&>(source), name, getter))
        store(object, setter, name, values);
}

} // namespace EffectDefinition
} // namespace NImage

#define ZAVREK_NO_PARAMETERS(P, BASE, C)

// The rows of a seeded effect: the button that draws a new seed, and the seed, which no editor shows.
#define ZAVREK_EFFECT_SEED_ROWS(P, C)                                                                        \
    P(C, Randomize, MButtonParameter, toggle(false, "Randomize"), undecorated())                             \
    P(C, Seed, MIntegerParameter, integer(0, 0, 2147483647, 1), label("Seed").hidden())

#define ZAVREK_EFFECT_NO_ROW(...)
#define ZAVREK_EFFECT_RECORD_SLOT(C, Name, T, values, decoration) std::shared_ptr<T> Name;
#define ZAVREK_EFFECT_FIELD_DECL(C, Name, T, values, decoration) ZAVREK_FIELD_DECL(C, OBJECT, Name, T)
#define ZAVREK_EFFECT_PLAIN_VALUE(C, Name, T, values, decoration)                                            \
    NImage::EffectDefinition::PlainValue<T> Name{};

#define ZAVREK_EFFECT_CLASS(Cls, Base, PARAMETERS, ...)                                                      \
    ZAVREK_CLASS(Cls, Base, ZAVREK_NO_FIELDS,                                                                \
                 PARAMETERS(ZAVREK_EFFECT_RECORD_SLOT, ZAVREK_EFFECT_NO_ROW, Cls) __VA_ARGS__)               \
    PARAMETERS(ZAVREK_EFFECT_FIELD_DECL, ZAVREK_EFFECT_NO_ROW, Cls)                                          \
    /* The values of the class's own parameters for one run. */                                              \
    struct Params                                                                                            \
    {                                                                                                        \
        PARAMETERS(ZAVREK_EFFECT_PLAIN_VALUE, ZAVREK_EFFECT_NO_ROW, Cls)                                     \
    };                                                                                                       \
    Params readParameters(const NProcess::MOperation::TaskShared& task) const;                               \
    bool initialize() override;                                                                              \
    bool initializeAsCopyOf(const NReflection::MObject& source) override;                                    \
                                                                                                             \
protected:                                                                                                   \
    void createParameters();                                                                                 \
    void createParametersMissingIn(const Cls& source);                                                       \
                                                                                                             \
public:

#define ZAVREK_EFFECT_DEFINE_FIELD(C, Name, T, values, decoration)                                           \
    ZAVREK_EFFECT_DEFINE_BASE_FIELD(C, Name, decoration)
#define ZAVREK_EFFECT_DEFINE_BASE_FIELD(C, Name, decoration)                                                 \
    NImage::EffectDefinition::defineField(type, #Name, &C::get##Name, &C::private_get##Name,                 \
                                          &C::private_set##Name, NImage::EffectDefinition::decoration);
#define ZAVREK_EFFECT_CREATE_PARAMETER(C, Name, T, values, decoration)                                       \
    NImage::EffectDefinition::store(self, &C::set##Name, #Name, NImage::EffectDefinition::values);
#define ZAVREK_EFFECT_CREATE_MISSING_PARAMETER(C, Name, T, values, decoration)                               \
    NImage::EffectDefinition::storeMissing(self, source, &C::set##Name, &C::get##Name, #Name,                \
                                           NImage::EffectDefinition::values);
#define ZAVREK_EFFECT_READ_PARAMETER(C, Name, T, values, decoration)                                         \
    params.Name = NImage::EffectDefinition::read(get##Name(), context, NImage::EffectDefinition::values);
#define ZAVREK_EFFECT_FIELD_DEF(C, Name, T, values, decoration) ZAVREK_FIELD_DEF(C, OBJECT, Name, T)

// The type's fields are registered by the rows, in row order, after the type statements.
#define ZAVREK_DEFINE_EFFECT_TYPE(Cls, ParentName, PARAMETERS, ...)                                          \
    ZAVREK_DEFINE_CLASS_WITH(                                                                                \
        Cls, ParentName, &Cls::ParentClass::Class, &Cls::private_create, ZAVREK_NO_FIELDS,                   \
        __VA_ARGS__ PARAMETERS(ZAVREK_EFFECT_DEFINE_FIELD, ZAVREK_EFFECT_DEFINE_BASE_FIELD, Cls))            \
    Cls::Params Cls::readParameters(const NProcess::MOperation::TaskShared& task) const                      \
    {                                                                                                        \
        [[maybe_unused]] const auto context = NProcess::MOperation::getOperationContext(task);               \
        Params params;                                                                                       \
        PARAMETERS(ZAVREK_EFFECT_READ_PARAMETER, ZAVREK_EFFECT_NO_ROW, Cls)                                  \
        return params;                                                                                       \
    }                                                                                                        \
    void Cls::createParameters()                                                                             \
    {                                                                                                        \
        [[maybe_unused]] Cls& self = *this;                                                                  \
        PARAMETERS(ZAVREK_EFFECT_CREATE_PARAMETER, ZAVREK_EFFECT_NO_ROW, Cls)                                \
    }                                                                                                        \
    void Cls::createParametersMissingIn([[maybe_unused]] const Cls& source)                                  \
    {                                                                                                        \
        [[maybe_unused]] Cls& self = *this;                                                                  \
        PARAMETERS(ZAVREK_EFFECT_CREATE_MISSING_PARAMETER, ZAVREK_EFFECT_NO_ROW, Cls)                        \
    }                                                                                                        \
    PARAMETERS(ZAVREK_EFFECT_FIELD_DEF, ZAVREK_EFFECT_NO_ROW, Cls)

#define ZAVREK_DEFINE_EFFECT(Cls, ParentName, PARAMETERS, ...)                                               \
    ZAVREK_DEFINE_EFFECT_TYPE(Cls, ParentName, PARAMETERS, __VA_ARGS__)                                      \
    bool Cls::initialize()                                                                                   \
    {                                                                                                        \
        Cls::ParentClass::initialize();                                                                      \
        createParameters();                                                                                  \
        return true;                                                                                         \
    }                                                                                                        \
    /* The parent's own initialize, not its initializeAsCopyOf: a parent without one of its own answers */   \
    /* that with initialize through the virtual table, this class's, which makes every parameter. */         \
    bool Cls::initializeAsCopyOf(const NReflection::MObject& source)                                         \
    {                                                                                                        \
        Cls::ParentClass::initialize();                                                                      \
        createParametersMissingIn(static_cast<const Cls&>(source));                                          \
        return true;                                                                                         \
    }
