#pragma once

#include "ImageOperation/MImageFilter.h"
#include "ImagePaint/MShapeBrush.h"
#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MObjectChoiceParameter.h"

#include <QImage>

#include <functional>
#include <random>

namespace NImage {

#define OImageParticleGenerator_MEMBERS(F, C)                                                                \
    F(C, OBJECT, Density, NProcess::MIntegerParameter)                                                       \
    F(C, OBJECT, SizeMin, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, SizeMax, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, OpacityMin, NProcess::MDoubleParameter)                                                     \
    F(C, OBJECT, OpacityMax, NProcess::MDoubleParameter)                                                     \
    F(C, OBJECT, BlurMin, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, BlurMax, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, Randomize, NProcess::MButtonParameter)                                                      \
    F(C, OBJECT, Seed, NProcess::MIntegerParameter)                                                          \
    F(C, OBJECT, ShapeGroup, NProcess::MGroupParameter)                                                      \
    F(C, OBJECT, Shape, NProcess::MObjectChoiceParameter)

// "Particles": Density particles of the particle brush's shape, of random place, size, opacity and blur
// within their ranges, painted over the image. The randomness comes from Seed alone, through a generator
// of the run's own: one seed gives one picture at any run and on any number of workers at once. Each run
// shapes its particles with its own copy of the brush.
class OImageParticleGenerator : public MImageFilter
{
    ZAVREK_CLASS(OImageParticleGenerator, MImageFilter, ZAVREK_NO_FIELDS,
                 OImageParticleGenerator_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageParticleGenerator))

public:
    OImageParticleGenerator_MEMBERS(ZAVREK_FIELD_DECL, OImageParticleGenerator)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    // One particle: its picture, and where its top-left corner lies in the image's pixels.
    struct Particle
    {
        QPoint at;
        QImage image;
    };

    // False only without a painter.
    virtual bool paintParticles(const TaskShared& task, const QSizeF& size, QPainter* painter);
    // Makes the particles of the task over an image of the size one at a time, in the order they are
    // drawn, and hands each to visit; false once visit answers false.
    bool forEachParticle(const TaskShared& task, const QSizeF& size,
                         const std::function<bool(const Particle&)>& visit);
    static void drawParticle(QPainter& painter, const Particle& particle);
    // The particle of that size (percent of the surface width) and opacity, shaped by the brush.
    static QImage makeParticleImage(MShapeBrush& brush, const TaskShared& task, const QSizeF& size,
                                    double particleSize, double opacity, double spacing);
    // A seed that differs from run to run of the program: the process id and the milliseconds of the day.
    static int32_t freshSeed();

protected:
    bool doExecute(const TaskShared& task) override;
    // Pressing Randomize draws a fresh seed and releases the button.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
};

} // namespace NImage
