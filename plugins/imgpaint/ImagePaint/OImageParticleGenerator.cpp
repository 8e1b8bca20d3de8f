/*
 * Scatters brush-shaped particles over the output image, with place, size, opacity and blur drawn
 * from a seeded generator. initialize creates the parameters with their defaults and limits, and
 * doParameterChanged turns a press of Randomize into a new Seed value. At execution
 * forEachParticle reads the parameters once, duplicates the chosen brush, draws five numbers per
 * particle, renders and blurs a tile and hands it to a callback. doExecute and paintParticles
 * differ in that callback: one paints through FramePainting into the output image, the other onto
 * a painter it is given, and both draw with drawParticle.
 */
#include "ImagePaint/OImageParticleGenerator.h"

#include "ImagePaint/ExpBlurImage.h"
#include "ImagePaint/FramePainting.h"
#include "ImagePaint/MImagePaintObject.h"
#include "ImagePaint/MParticleShapeBrush.h"
#include "ImagePaint/ObjectFields.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MBooleanParameter;
using NProcess::MButtonParameter;
using NProcess::MDoubleParameter;
using NProcess::MGroupParameter;
using NProcess::MIntegerParameter;
using NProcess::MObjectChoiceParameter;

namespace {

// The field names given to addField are the same strings that initialize passes to the parameters'
// Create calls, so a rename has to be made in both places.
void defineParticleFields(const std::shared_ptr<MType>& type)
{
    MIntegerParameter::Class();
    MButtonParameter::Class();
    MObjectChoiceParameter::Class();
    MGroupParameter::Class();
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Particles")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Particle Generator")));
    using G = OImageParticleGenerator;
    (void)ObjectFields::addField(type, "Density", "MIntegerParameter", &G::private_getDensity,
                                 &G::private_setDensity, "Density", nullptr);
    (void)ObjectFields::addField(type, "SizeMin", "MDoubleParameter", &G::private_getSizeMin,
                                 &G::private_setSizeMin, "Size Min.", nullptr);
    (void)ObjectFields::addField(type, "SizeMax", "MDoubleParameter", &G::private_getSizeMax,
                                 &G::private_setSizeMax, "Size Max.", nullptr);
    (void)ObjectFields::addField(type, "OpacityMin", "MDoubleParameter", &G::private_getOpacityMin,
                                 &G::private_setOpacityMin, "Opacity Min.", nullptr);
    (void)ObjectFields::addField(type, "OpacityMax", "MDoubleParameter", &G::private_getOpacityMax,
                                 &G::private_setOpacityMax, "Opacity Max.", nullptr);
    (void)ObjectFields::addField(type, "BlurMin", "MDoubleParameter", &G::private_getBlurMin,
                                 &G::private_setBlurMin, "Blur Min.", nullptr);
    (void)ObjectFields::addField(type, "BlurMax", "MDoubleParameter", &G::private_getBlurMax,
                                 &G::private_setBlurMax, "Blur Max.", nullptr);
    (void)ObjectFields::addField(type, "Randomize", "MButtonParameter", &G::private_getRandomize,
                                 &G::private_setRandomize, std::string(), nullptr);
    (void)ObjectFields::addField(type, "Seed", "MIntegerParameter", &G::private_getSeed, &G::private_setSeed,
                                 "Seed", nullptr);
    // Seed is kept out of sight because the Randomize button is what writes a new value into it.
    ObjectFields::setHidden(type, "Seed", true);
    // The group must exist before Shape is added, since Shape is the one field here that is placed
    // in it; the others pass nullptr.
    const auto group = ObjectFields::groupOf(type, "ShapeGroup", &G::private_getShapeGroup,
                                             &G::private_setShapeGroup, "Particle Shape");
    (void)ObjectFields::addField(type, "Shape", "MObjectChoiceParameter", &G::private_getShape,
                                 &G::private_setShape, std::string(), group);
}

// A reversed range collapses to its minimum instead of running backwards: with minimum 5 and
// maximum 2 the span is 0, so u * span + minimum gives 5 for every draw.
double spanOf(double minimum, double maximum)
{
    return maximum > minimum ? maximum - minimum : 0.0;
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageParticleGenerator, "MImageFilter", ZAVREK_NO_FIELDS, defineParticleFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageParticleGenerator_MEMBERS, OImageParticleGenerator)

bool OImageParticleGenerator::initialize()
{
    // The base class is initialized first, then this class adds its own parameters. Sizes,
    // opacities and blurs are percentages, and forEachParticle repeats the same defaults for a
    // parameter that is absent.
    MImageFilter::initialize();
    setDensity(MIntegerParameter::Create("Density", 100, 0, 1000, 1));
    setSizeMin(MDoubleParameter::Create("SizeMin", 1.0, 0.0, 100.0, 0.01, false));
    setSizeMax(MDoubleParameter::Create("SizeMax", 2.0, 0.0, 100.0, 0.01, false));
    setOpacityMin(MDoubleParameter::Create("OpacityMin", 50.0, 0.0, 100.0, 0.01, false));
    setOpacityMax(MDoubleParameter::Create("OpacityMax", 100.0, 0.0, 100.0, 0.01, false));
    setBlurMin(MDoubleParameter::Create("BlurMin", 1.0, 0.0, 20.0, 0.01, false));
    setBlurMax(MDoubleParameter::Create("BlurMax", 10.0, 0.0, 20.0, 0.01, false));
    setRandomize(MButtonParameter::Create("Randomize", false, std::string("Randomize")));
    // The upper limit is the largest int32_t. freshSeed stays within this range, as its remainder
    // is at most 2147483646.
    setSeed(MIntegerParameter::Create("Seed", 0, 0, 2147483647, 1));
    setShapeGroup(MGroupParameter::Create("ShapeGroup", true));
    // The choice starts with a single brush in its list, and index 0 selects it.
    auto shapes = MObjectVector::Create();
    shapes->addItem(MParticleShapeBrush::Create());
    setShape(MObjectChoiceParameter::Create("Shape", 0, shapes, MObjectVector::Create()));
    return true;
}

// One pass is enough: running again would lay a second set of particles over the first.
bool OImageParticleGenerator::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass == 0;
}

int32_t OImageParticleGenerator::freshSeed()
{
    const QTime now = QDateTime::currentDateTimeUtc().time();
    // The 60LL factors keep the sum in 64 bits. At 01:00:00.250 UTC this gives 3600250, and the
    // day's last value is 86399999.
    const int64_t milliseconds =
        ((now.hour() * 60LL + now.minute()) * 60LL + now.second()) * 1000LL + now.msec();
    const int64_t seed = static_cast<int64_t>(QCoreApplication::applicationPid()) + milliseconds;
    // The remainder brings the sum into 0 to 2147483646, so the narrowing cast loses nothing.
    // Process id 1234 with 3600250 milliseconds gives seed 3601484.
    return static_cast<int32_t>(seed % 2147483647LL);
}

bool OImageParticleGenerator::doParameterChanged(const ParameterShared& parameter,
                                                 const ContextShared& context)
{
    // Without an operation context, without a parameter, or for a parameter that is not runnable,
    // the change is answered with false and nothing is written.
    const auto operationContext = NProcess::MOperationContext::Cast(context);
    if (!operationContext || !parameter || !parameter->getRunnable())
        return false;
    if (parameter == getRandomize() && getSeed()) {
        // Both switches are off while Seed and Randomize are written, because these writes are
        // themselves parameter changes made inside the change handler. They are turned on again in
        // reverse order; an early return placed between would leave them off.
        setAcceptNotifications(false);
        setNotifyAll(false);
        getSeed()->setValue(freshSeed(), operationContext);
        getRandomize()->setValue(false);
        setNotifyAll(true);
        setAcceptNotifications(true);
    }
    return true;
}

// Writes size, opacity and spacing into the brush before rendering, so the brush passed in must be
// one the caller may alter; forEachParticle passes its duplicate. A brush lacking one of the three
// parameters gives a null image, which the caller skips.
QImage OImageParticleGenerator::makeParticleImage(MShapeBrush& brush, const TaskShared& task,
                                                  const QSizeF& size, double particleSize, double opacity,
                                                  double spacing)
{
    if (!brush.getTextureSize() || !brush.getOpacity() || !brush.getTextureSpacing())
        return QImage();
    brush.getTextureSize()->setValue(particleSize);
    brush.getOpacity()->setValue(opacity);
    brush.getTextureSpacing()->setValue(spacing);
    return brush.renderTile(size.width(), task);
}

// Returns true when the particles run out, also when Density is 0 or no brush can be had, in which
// case visit is never called. Tiles that come back null are passed over without ending the loop.
bool OImageParticleGenerator::forEachParticle(const TaskShared& task, const QSizeF& size,
                                              const std::function<bool(const Particle&)>& visit)
{
    const auto context = getOperationContext(task);
    const int count = getDensity() ? getDensity()->getValue(context) : 0;
    const float sizeMin = static_cast<float>(getSizeMin() ? getSizeMin()->getValue(context) : 1.0);
    const float sizeMax = static_cast<float>(getSizeMax() ? getSizeMax()->getValue(context) : 2.0);
    const float blurMin = static_cast<float>(getBlurMin() ? getBlurMin()->getValue(context) : 1.0);
    const float blurMax = static_cast<float>(getBlurMax() ? getBlurMax()->getValue(context) : 10.0);
    // Opacity is edited in percent but handed to the brush as a fraction: 50 becomes 0.5. Size and
    // blur stay in percent here.
    const float opacityMin =
        static_cast<float>((getOpacityMin() ? getOpacityMin()->getValue(context) : 50.0) / 100.0);
    const float opacityMax =
        static_cast<float>((getOpacityMax() ? getOpacityMax()->getValue(context) : 100.0) / 100.0);
    const int32_t seed = getSeed() ? getSeed()->getValue(context) : 0;
    // The run's own copy: the user's brush and another worker's particles are never touched.
    const auto chosen = getShape() ? MShapeBrush::Cast(getShape()->getValue(context)) : nullptr;
    const auto brush = chosen ? MShapeBrush::Cast(chosen->duplicate(true)) : nullptr;

    const double sizeSpan = spanOf(sizeMin, sizeMax);
    const double opacitySpan = spanOf(opacityMin, opacityMax);
    const double blurSpan = spanOf(blurMin, blurMax);
    // The standard fixes the output sequence of mt19937 for a given seed, whereas its distribution
    // classes may differ between libraries. Scaling the raw output by hand keeps the numbers the
    // same everywhere.
    std::mt19937 random(static_cast<uint32_t>(seed));
    // The remainder runs from 0 to 32767, so the result covers 0.0 to 1.0 with both ends included.
    const auto draw = [&random] { return static_cast<double>(random() % 32768u) / 32767.0; };
    for (int i = 0; i < count; ++i) {
        // All five numbers are drawn before anything can skip the particle, and in separate
        // statements so their order is fixed. Particle i thus always uses draws 5i to 5i+4:
        // raising Density from 100 to 150 leaves the numbers of the first 100 as they were.
        // Adding, dropping or reordering a draw changes the picture of existing seeds.
        const double u1 = draw();
        const double u2 = draw();
        const double u3 = draw();
        const double u4 = draw();
        const double u5 = draw();
        const int x = static_cast<int>(size.width() * u1);
        const int y = static_cast<int>(size.height() * u2);
        // With the default range of 1 to 2, u3 = 0.5 gives a size of 1.5 percent.
        const float particleSize = static_cast<float>(u3 * sizeSpan + sizeMin);
        const float particleOpacity = static_cast<float>(u4 * opacitySpan + opacityMin);
        const float particleBlur = static_cast<float>(u5 * blurSpan + blurMin);
        if (!brush)
            continue;
        Particle particle;
        particle.image = makeParticleImage(*brush, task, size, particleSize, particleOpacity, 50.0);
        if (particle.image.isNull())
            continue;
        // In premultiplied form colours are weighted by their alpha, so the blur does not drag the
        // colour of transparent pixels into the edges.
        particle.image = particle.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The blur scales with the tile, not with the whole image: a tile 200 pixels wide with a
        // blur of 10 percent passes 20.
        expBlurImage(particle.image,
                     static_cast<float>(particle.image.width() * static_cast<double>(particleBlur) / 100.0));
        // The drawn point is the tile's centre. On a surface 800 wide, u1 = 0.5 gives x = 400, and
        // a tile 50 wide starts at 375. Near the left or top edge the corner turns negative, and
        // the particle is partly outside.
        particle.at = QPoint(x - particle.image.width() / 2, y - particle.image.height() / 2);
        if (!visit(particle))
            return false;
    }
    return true;
}

void OImageParticleGenerator::drawParticle(QPainter& painter, const Particle& particle)
{
    // Hints, pen and brush are changed between save and restore, so a painter shared by many
    // particles comes back with the state it had.
    painter.save();
    MImagePaintObject::setRenderHints(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawImage(particle.at, particle.image);
    painter.restore();
}

bool OImageParticleGenerator::paintParticles(const TaskShared& task, const QSizeF& size, QPainter* painter)
{
    if (!painter)
        return false;
    // The callback always answers true, so the loop never stops early here.
    return forEachParticle(task, size, [painter](const Particle& particle) {
        drawParticle(*painter, particle);
        return true;
    });
}

bool OImageParticleGenerator::doExecute(const TaskShared& task)
{
    // With no output image there is nothing to paint on, and that counts as success.
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    const QRect frame(0, 0, static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()));
    // Each particle is laid over the image at 16 bits a channel where it falls, one after the other: the rest
    // of the image keeps its values. One particle at a time is made, however many and large they are.
    return forEachParticle(task, QSizeF(frame.size()), [&](const Particle& particle) {
        // The result of paint becomes the callback's answer, so a false ends the loop at this
        // particle and is what doExecute returns.
        return FramePainting::paint(
            image, QRect(particle.at, particle.image.size()),
            [&](QPainter& painter, const QRect&) { drawParticle(painter, particle); });
    });
}

} // namespace NImage
