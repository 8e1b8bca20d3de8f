// The one pattern every effect follows: a new effect holds one parameter per field, named as the field and
// owned by the effect; its setters are undoable; values written by name are checked against the field's
// class; copies share or duplicate the parameters; its Params come as plain values read for the task's
// operation context; and every effect goes through the project file and comes back with the values it had.
// Also what the package says when the image core came after it.

#include "EffectTestTypes.h"
#include "ParameterText.h"

#include "ImageEffect/MChannelBlur.h"
#include "ImageEffect/MRGBBlur.h"
#include "ImageEffect/OImageBlur.h"
#include "ImageEffect/OImageCartoon.h"
#include "ImageEffect/OImageColorCurves.h"
#include "ImageEffect/OImageGrain.h"
#include "ImageEffect/OImageInvert.h"
#include "ImageEffect/OImageRadialColorGradient.h"
#include "ImageEffect/OImageTint.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationData.h"
#include "Process/MOperationSequence.h"
#include "Process/MParameter.h"
#include "Process/MParameterVector.h"
#include "Process/MRunnable.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MType.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <regex>
#include <sstream>
#include <type_traits>

using namespace EffectTest;
using namespace NImage;
using namespace NReflection;
using NProcess::MParameter;

namespace {

std::shared_ptr<MCompound> makeEffect(const std::string& name)
{
    return std::dynamic_pointer_cast<MCompound>(MObjectFactory::Singleton()->createObject(name));
}

// The parameter fields of the type, those of its bases first.
std::vector<std::string> parameterFields(const std::shared_ptr<MType>& type)
{
    std::vector<std::string> names;
    if (const auto fields = type->getFieldDefs())
        for (const auto& field : fields->getValues())
            if (const auto fieldType = field->getFieldType(); fieldType && fieldType->is(MParameter::Class()))
                names.push_back(field->getNameValue());
    return names;
}

// Every parameter of the effect, by field, as ParameterText writes it.
std::string parametersOf(const std::shared_ptr<MCompound>& effect)
{
    std::string text;
    for (const auto& name : parameterFields(effect->getType()))
        text += name + " = " + describe(effect->getField(name)) + "\n";
    return text;
}

// Operation data that keeps what is written to it, whatever the kind, keyed by the parameter.
class KeptValues : public NProcess::MOperationData
{
    ZAVREK_CLASS(KeptValues, NProcess::MOperationData, ZAVREK_NO_FIELDS)

public:
#define EFFECT_TEST_KEPT_KIND(Kind, Value, Argument)                                                         \
    Value get##Kind##ParameterValue(const std::shared_ptr<NProcess::M##Kind##Parameter>& parameter) override \
    {                                                                                                        \
        const auto kept = values.find(parameter.get());                                                      \
        return kept == values.end() ? Value() : std::any_cast<Value>(kept->second);                          \
    }                                                                                                        \
    void set##Kind##ParameterValue(const std::shared_ptr<NProcess::M##Kind##Parameter>& parameter,           \
                                   Argument value) override                                                  \
    {                                                                                                        \
        values[parameter.get()] = Value(value);                                                              \
    }
    ZAVREK_OPERATION_DATA_KINDS(EFFECT_TEST_KEPT_KIND)
#undef EFFECT_TEST_KEPT_KIND

private:
    std::map<const void*, std::any> values;
};

ZAVREK_DEFINE_CLASS(KeptValues, "MOperationData", ZAVREK_NO_FIELDS)

// A task on a small picture whose context keeps values of its own.
NProcess::MOperationTask::Shared taskWithOwnValues(const NProcess::MOperation::Shared& effect)
{
    const auto task = operationTask(effect, makeImage(4, 4, 3, 0.0f));
    NProcess::MOperation::getOperationContext(task)->setOperationData(KeptValues::Create());
    return task;
}

// The tint's values, in the order of its fields, the group left out.
std::string tintValues(const OImageTint::Params& p)
{
    std::ostringstream out;
    out << std::boolalpha << "(" << p.Color.red << ", " << p.Color.green << ", " << p.Color.blue << ", "
        << p.Color.alpha << ") " << p.Amount << " " << p.PreserveBrightness << " " << p.VarianceType.index
        << " " << p.VarianceType.item << " " << p.VarianceContrast << " " << p.InverseVariance;
    return out.str();
}

std::vector<std::string> concreteTypes()
{
    std::vector<std::string> names;
    for (const auto& name : packageTypes())
        if (const auto type = MObjectFactory::findClass(name); type && !type->isAbstract())
            names.push_back(name);
    return names;
}

} // namespace

TEST(EffectPattern, ANewEffectHoldsItsOwnParameterNamedAsTheFieldInEveryField)
{
    const auto names = concreteTypes();
    ASSERT_GE(names.size(), 30u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto effect = makeEffect(name);
        ASSERT_TRUE(effect);
        EXPECT_TRUE(effect->isShared());
        const auto type = effect->getType();
        const bool channelBlur = type->is(MChannelBlur::Class());
        for (const auto& field : parameterFields(type)) {
            SCOPED_TRACE(field);
            const auto parameter = MParameter::Cast(effect->getField(field));
            // Nothing makes the channel blurs' "Blur".
            if (channelBlur && field == "Blur") {
                EXPECT_FALSE(parameter);
                continue;
            }
            ASSERT_TRUE(parameter);
            EXPECT_EQ(parameter->getNameValue(), field);
            EXPECT_EQ(parameter->getOwner(), effect);
            EXPECT_EQ(parameter->getRunnable(), effect);
        }
        // Two effects of one type never share a parameter.
        const auto other = makeEffect(name);
        for (const auto& field : parameterFields(type))
            if (effect->getField(field)) {
                EXPECT_NE(effect->getField(field), other->getField(field)) << field;
            }
    }
}

TEST(EffectPattern, AnEffectMadeWithoutInitializeHasNoParameters)
{
    const auto blur = std::make_shared<OImageBlur>();
    EXPECT_FALSE(blur->getAmount());
    EXPECT_FALSE(blur->getBlurAlpha());
    // A class without fields of its own still has a record of its own.
    const auto invert = OImageInvert::Class()->createObject();
    ASSERT_TRUE(invert);
    EXPECT_TRUE(NProcess::MRunnable::Cast(invert)->getParameters()->getItemCount() == 0);
}

TEST(EffectPattern, SettersAreUndoneAndRedoneAndOnlySharedEffectsRecordThem)
{
    const auto manager = MTransactionManager::Singleton();
    const auto blur = OImageBlur::Cast(MObjectFactory::Singleton()->createObject("OImageBlur"));
    ASSERT_TRUE(blur);
    (void)manager->createTransactionStack(blur);
    const auto before = blur->getAmount();
    const auto replacement = MDoubleParameter::Create("Amount", 3.0, 0.0, 10.0, 0.01, false);
    ASSERT_TRUE(manager->beginTransaction(blur, 1));
    (void)blur->setAmount(replacement);
    ASSERT_TRUE(manager->endTransaction(blur, 1));
    EXPECT_EQ(blur->getAmount(), replacement);
    EXPECT_EQ(replacement->getOwner(), blur);

    ASSERT_TRUE(manager->rollbackTransaction(blur));
    EXPECT_EQ(blur->getAmount(), before);
    ASSERT_TRUE(manager->commitTransaction(blur));
    EXPECT_EQ(blur->getAmount(), replacement);

    // Storing the parameter it holds records the change again.
    ASSERT_TRUE(manager->beginTransaction(blur, 2));
    (void)blur->setAmount(replacement);
    ASSERT_TRUE(manager->endTransaction(blur, 2));
    EXPECT_TRUE(manager->canRollbackTransaction(blur));
    (void)manager->clearTransactions(blur.get());

    // An effect that is not shared stores the parameter but takes no ownership of it.
    const auto plain = std::make_shared<OImageBlur>();
    const auto loose = MDoubleParameter::Create("Amount", 2.0, 0.0, 10.0, 0.01, false);
    (void)plain->setAmount(loose);
    EXPECT_EQ(plain->getAmount(), loose);
    EXPECT_FALSE(loose->getOwner());
}

TEST(EffectPattern, AValueOfAnotherClassWrittenByNameIsRefusedAndChangesNothing)
{
    for (const auto& name : concreteTypes()) {
        SCOPED_TRACE(name);
        const auto effect = makeEffect(name);
        const auto type = effect->getType();
        for (const auto& field : parameterFields(type)) {
            const auto held = effect->getField(field);
            const auto definition = type->getFieldDef(field);
            // A parameter of another class: a boolean one, or a double one for a boolean field.
            MObject::Shared foreign = NProcess::MBooleanParameter::Create(field, true, std::string());
            if (definition->getFieldType()->is(NProcess::MBooleanParameter::Class()))
                foreign = MDoubleParameter::Create(field, 1.0, 0.0, 2.0, 0.1, false);
            EXPECT_FALSE(effect->acceptsField(field, foreign)) << field;
            EXPECT_FALSE(effect->setField(field, foreign)) << field;
            EXPECT_EQ(effect->getField(field), held) << field;
            // One of its own class is taken.
            if (held) {
                const auto copy = held->duplicate(true);
                EXPECT_TRUE(effect->setField(field, copy)) << field;
                EXPECT_EQ(effect->getField(field), copy) << field;
            }
        }
    }
}

TEST(EffectPattern, AShallowCopySharesTheParametersAndADeepOneHasItsOwn)
{
    const auto blur = OImageBlur::Cast(MObjectFactory::Singleton()->createObject("OImageBlur"));
    ASSERT_TRUE(blur);
    const auto shallow = OImageBlur::Cast(blur->duplicate(false));
    const auto deep = OImageBlur::Cast(blur->duplicate(true));
    ASSERT_TRUE(shallow && deep);
    EXPECT_EQ(shallow->getAmount(), blur->getAmount());
    EXPECT_EQ(shallow->getApplyToObjectLayer(), blur->getApplyToObjectLayer());
    EXPECT_NE(deep->getAmount(), blur->getAmount());

    blur->getAmount()->setValue(7.5);
    EXPECT_DOUBLE_EQ(shallow->getAmount()->getValue(), 7.5);
    EXPECT_DOUBLE_EQ(deep->getAmount()->getValue(), 1.0);
    EXPECT_EQ(parametersOf(deep), parametersOf(makeEffect("OImageBlur")));

    // Replaced in one, the parameter is no longer shared.
    (void)shallow->setAmount(MDoubleParameter::Create("Amount", 2.0, 0.0, 10.0, 0.01, false));
    blur->getAmount()->setValue(9.0);
    EXPECT_DOUBLE_EQ(shallow->getAmount()->getValue(), 2.0);
}

// The plain values of Params, one kind a parameter class.
static_assert(std::is_same_v<decltype(OImageTint::Params::Amount), double>);
static_assert(std::is_same_v<decltype(OImageTint::Params::Color), NCore::RGBColor>);
static_assert(std::is_same_v<decltype(OImageTint::Params::PreserveBrightness), bool>);
static_assert(std::is_same_v<decltype(OImageTint::Params::VarianceType), EffectDefinition::ChoiceValue>);
static_assert(std::is_same_v<decltype(OImageGrain::Params::Seed), int32_t>);
static_assert(std::is_same_v<decltype(OImageGrain::Params::Randomize), bool>);
static_assert(std::is_same_v<decltype(MRGBBlur::Params::Red), float>);
static_assert(std::is_same_v<decltype(OImageRadialColorGradient::Params::Position), NCore::Point2D>);
static_assert(std::is_same_v<decltype(OImageColorCurves::Params::Curves), MObject::Shared>);

// A deep copy of every effect, each parameter changed from its default, writes as its source does: what
// its making leaves out is only what it takes from the source. A parameter the source lacks is made as a
// new effect makes it.
TEST(EffectPattern, ADeepCopyWritesAsItsSourceAndMakesTheParametersItLacks)
{
    const std::regex identity("0x[0-9a-f]+");
    const auto fileOf = [&](const MObject::Shared& object) {
        std::ostringstream out;
        EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", object, nullptr, ""));
        return std::regex_replace(out.str(), identity, "@");
    };
    for (const auto& name : concreteTypes()) {
        SCOPED_TRACE(name);
        const auto effect = makeEffect(name);
        const auto fields = parameterFields(effect->getType());
        for (const auto& field : fields)
            if (const auto parameter = effect->getField(field))
                (void)changeValue(parameter);
        const auto copy = std::dynamic_pointer_cast<MCompound>(effect->duplicate(true));
        ASSERT_TRUE(copy);
        EXPECT_EQ(fileOf(copy), fileOf(effect));
        for (const auto& field : fields)
            if (effect->getField(field)) {
                EXPECT_NE(copy->getField(field), effect->getField(field)) << field;
            }
        if (fields.empty())
            continue;
        ASSERT_TRUE(effect->unsetField(fields.back()));
        const auto made = std::dynamic_pointer_cast<MCompound>(effect->duplicate(true));
        ASSERT_TRUE(made && made->getField(fields.back())) << fields.back();
        EXPECT_EQ(describe(made->getField(fields.back())),
                  describe(makeEffect(name)->getField(fields.back())));
    }
}

TEST(EffectPattern, ReadParametersTakesEveryValueTheTasksContextHolds)
{
    const auto tint = OImageTint::Cast(makeEffect("OImageTint"));
    ASSERT_TRUE(tint);
    const auto task = taskWithOwnValues(tint);
    const auto context = NProcess::MOperation::getOperationContext(task);
    tint->getColor()->setValue(NCore::RGBColor{10, 20, 30, 40}, context);
    tint->getAmount()->setValue(0.75, context);
    tint->getPreserveBrightness()->setValue(false, context);
    tint->getVarianceType()->setValue("Chromiance", context);
    tint->getVarianceContrast()->setValue(12.5, context);
    tint->getInverseVariance()->setValue(true, context);

    EXPECT_EQ(tintValues(tint->readParameters(task)), "(10, 20, 30, 40) 0.75 false 2 Chromiance 12.5 true");
    // Without the context's data, the parameters' own values, untouched by those of the context.
    EXPECT_EQ(tintValues(tint->readParameters(operationTask(tint, makeImage(4, 4, 3, 0.0f)))),
              "(255, 255, 255, 255) 0.5 true 1 Lightness 0 false");
}

TEST(EffectPattern, ReadParametersGivesPositionsInPercentAndNumbersOfTheirClass)
{
    const auto gradient = OImageRadialColorGradient::Cast(makeEffect("OImageRadialColorGradient"));
    ASSERT_TRUE(gradient);
    const auto task = taskWithOwnValues(gradient);
    const auto context = NProcess::MOperation::getOperationContext(task);
    gradient->getPosition()->setPercentileValue(NCore::Point2D{25, 75}, context);
    gradient->getBlending()->setValue("Screen", context);
    const auto read = gradient->readParameters(task);
    EXPECT_DOUBLE_EQ(read.Position.x, 25.0);
    EXPECT_DOUBLE_EQ(read.Position.y, 75.0);
    EXPECT_EQ(read.Blending.index, 5u);
    EXPECT_EQ(read.Blending.item, "Screen");

    const auto grain = OImageGrain::Cast(makeEffect("OImageGrain"));
    ASSERT_TRUE(grain);
    grain->getSeed()->setValue(123456);
    grain->getGrainSize()->setValue(7);
    const auto seeded = grain->readParameters(operationTask(grain, makeImage(4, 4, 3, 0.0f)));
    EXPECT_EQ(seeded.Seed, 123456);
    EXPECT_EQ(seeded.GrainSize, 7);
    EXPECT_EQ(seeded.Amount, 10);
}

TEST(EffectPattern, AFieldWithoutItsParameterReadsAsItsRowsDefault)
{
    const auto cartoon = OImageCartoon::Cast(makeEffect("OImageCartoon"));
    ASSERT_TRUE(cartoon);
    cartoon->getQuantize()->setValue(8);
    cartoon->getSmoothness()->setValue(1.5);
    (void)cartoon->setQuantize(nullptr);
    const auto read = cartoon->readParameters(operationTask(cartoon, makeImage(4, 4, 3, 0.0f)));
    EXPECT_EQ(read.Quantize, 100);
    EXPECT_DOUBLE_EQ(read.Smoothness, 1.5);

    // An effect made without initialize holds no parameter at all.
    const auto blur = std::make_shared<OImageBlur>();
    const auto bare = blur->readParameters(operationTask(blur, makeImage(4, 4, 3, 0.0f)));
    EXPECT_DOUBLE_EQ(bare.Amount, 1.0);
    EXPECT_TRUE(bare.BlurAlpha);
}

TEST(EffectPattern, EveryEffectComesBackFromTheProjectFileWithItsValues)
{
    // A sequence of one effect of every type, each parameter changed from its default.
    auto sequence = NProcess::MOperationSequence::Create();
    std::vector<std::shared_ptr<MCompound>> effects;
    for (const auto& name : concreteTypes()) {
        const auto effect = makeEffect(name);
        for (const auto& field : parameterFields(effect->getType()))
            if (const auto parameter = effect->getField(field)) {
                EXPECT_TRUE(changeValue(parameter)) << name << "." << field;
            }
        ASSERT_TRUE(sequence->addOperation(NProcess::MOperation::Cast(effect))) << name;
        effects.push_back(effect);
    }
    std::ostringstream out;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", sequence, nullptr, ""));

    std::istringstream in(out.str());
    MObject::Shared read;
    ASSERT_TRUE(MSerializerFactory::Singleton()->readAs(in, "qob", NProcess::MOperationSequence::Class(),
                                                        read, nullptr, nullptr));
    const auto back = NProcess::MOperationSequence::Cast(read);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->getOperationCount(), effects.size());
    for (uint64_t i = 0; i < effects.size(); ++i) {
        const auto effect = std::dynamic_pointer_cast<MCompound>(back->getOperation(i));
        ASSERT_TRUE(effect);
        SCOPED_TRACE(effect->getType()->getNameValue());
        EXPECT_EQ(effect->getType(), effects[i]->getType());
        EXPECT_EQ(parametersOf(effect), parametersOf(effects[i]));
    }
    // Written again, the file is the same but for the objects' identities.
    std::ostringstream again;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(again, "qob", back, nullptr, ""));
    const std::regex identity("0x[0-9a-f]+");
    EXPECT_EQ(std::regex_replace(again.str(), identity, "@"), std::regex_replace(out.str(), identity, "@"));
}

TEST(EffectPackage, SaysWhatIsMissingWhenTheImageCoreComesAfterIt)
{
    const auto& messages = messagesBeforeImageCore();
    const auto said = [&](const std::string& part) {
        for (const auto& message : messages)
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(said("\"MImageDocument\" is not registered")) << messages.size();
    EXPECT_TRUE(said("\"MImageMedia\" is not registered")) << messages.size();
}
