#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace NMedia {
class MImage;
}

// Copies of planar float pictures (values on the 8-bit scale, plane after plane) into 32-bit Qt images
// with straight alpha, for painting. Values are clamped to 0..255 and truncated; a value that is no
// number gives 0.
namespace NImage {

// W and H are those of the target: the pixels must hold three planes of W x H values, four with alpha.
bool planarToQImage(const float* pixels, QImage& image, bool hasAlpha);
// The same for a buffer of the given number of planes of the target's size: one plane is grey, two grey
// and alpha, three colour, four colour and alpha, more the first three as colour. False, writing
// nothing, for no pixels, no planes or a target that is not 32-bit.
bool planarToQImage(const float* pixels, uint64_t planes, QImage& image);
// The image's buffer into the target, which must have the image's width and height. False, writing
// nothing, for no image, no buffer, a depth above 1, no channels or a target of other sizes.
bool imageToArgb32(const std::shared_ptr<NMedia::MImage>& image, QImage& qimage);
// The same for a picture to be shown: the target (of either 32-bit format) is left in Qt's opaque format
// when every pixel is opaque and in the straight-alpha one otherwise, so that an opaque picture becomes a
// pixmap without a scan for alpha or a copy, and is drawn without blending.
bool imageToDisplayImage(const std::shared_ptr<NMedia::MImage>& image, QImage& qimage);

} // namespace NImage
