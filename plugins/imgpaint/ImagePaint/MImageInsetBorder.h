#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

#define MImageInsetBorder_MEMBERS(F, C) F(C, OBJECT, BorderSize, NProcess::MDoubleParameter)

// The shape borders whose hole is their own outer edge moved in by the band, all in their own outer box:
// the band is BorderSize percent of the box's width thick, and the borders after them start from the
// same box. A subclass gives the outer edge and creates BorderSize with its own range. Not a type of its
// own: the concrete borders derive from the shape border's type.
class MImageInsetBorder : public MImageShapeBorder
{
    ZAVREK_UNREGISTERED_CLASS(MImageInsetBorder, MImageShapeBorder,
                              MImageInsetBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageInsetBorder))

public:
    MImageInsetBorder_MEMBERS(ZAVREK_FIELD_DECL, MImageInsetBorder)

        QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;
    BorderBox getInnerBox(const TaskShared& task) override;
    // How the band turns at the corners of the outer edge.
    virtual Qt::PenJoinStyle bandJoin() const;

    // The field "BorderSize" in the shape group, as the concrete borders show it.
    static void addBorderSizeField(const std::shared_ptr<NReflection::MType>& type);
};

} // namespace NImage
