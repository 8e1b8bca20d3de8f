#pragma once

#include "ImageOperation/MImageFilter.h"

#include <QSizeF>

namespace NImage {

#define MImagePaintFilter_MEMBERS(F, C) F(C, OBJECT, Overlay, NProcess::MBooleanParameter)

// The base of the image filters that draw with Qt (the borders). Wherever the user places one it is an
// ordinary image filter, run through doExecute on its task's image. Inside a painted object whose stored
// "Overlay" is on, it is drawn instead by the object's overlay pass through its two hooks, in a sub-task
// that shares the object's context and so the object's painter, turned with the object.
//
// Its own "Overlay" is hidden from the editors; a concrete type declares the field with these accessors.
class MImagePaintFilter : public MImageFilter
{
    ZAVREK_CLASS(MImagePaintFilter, MImageFilter, ZAVREK_NO_FIELDS,
                 MImagePaintFilter_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImagePaintFilter))

public:
    MImagePaintFilter_MEMBERS(ZAVREK_FIELD_DECL, MImagePaintFilter)

        bool initialize() override;

    // Whether the operation holding the filter is an image object whose stored "Overlay" is on (not the
    // value a running task's context gives it): moving the filter changes how the next pass runs it.
    virtual bool isParentOverlay();
    // Drawn while the object's overlay pass fills its layer images; the base draws nothing.
    virtual bool paintFilter(const TaskShared& subTask);
    // Drawn over the object in its overlay pass; the base draws nothing.
    virtual bool paintFilterOverlay(const TaskShared& subTask);

    // The size of the frame of the task's output image (a part of a frame lies in it); (0, 0) without one.
    static QSizeF getImageSize(const TaskShared& task);

protected:
    // The default of "Overlay" unless a copy made from the source takes it, with the base's.
    bool initializeFrom(const MImagePaintFilter* source);
    // A concrete paint filter replaces it; the base has nothing to draw.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
