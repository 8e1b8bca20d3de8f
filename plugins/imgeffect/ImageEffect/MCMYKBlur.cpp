/*
 * Blurs a colour picture ink by ink. Bands of rows are converted to four ink planes, each plane is
 * blurred by its own amount, and the bands are converted back into the picture's first three
 * channels. The blur may start only when all the ink bands are filled, because it mixes
 * neighbouring rows.
 */
#include "ImageEffect/MCMYKBlur.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(MCMYKBlur, "MChannelBlur", MCMYKBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "CMYK");)

bool MCMYKBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    if (image.is_empty() || image.spectrum() < 3)
        return true;
    const Params p = readParameters(task);
    // The amounts follow the channel order of the ink conversion.
    const float amounts[4] = {p.Cyan, p.Magenta, p.Yellow, p.Black};
    (void)EffectFrame::run(image, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const int width = frame.width();
        const int height = frame.height();
        float sigmas[4];
        // With no blur left the picture is not even taken into inks and back.
        if (!pixelSigmas(amounts, 4, width, height, sigmas))
            return true;
        FramePlanes inks = frame.newPlanes(4);
        ToolkitImage& ink = inks.storage();
        // Each pixel is converted on its own, a band of rows at a time.
        const int rows = frame.bandRows();
        const auto byBands = [&](auto convert) {
            // The count of bands is rounded up: 100 rows in bands of 32 make 4, the last holding
            // rows 96 to 99.
            return frame.runBands((height + rows - 1) / rows, 1,
                                  [&](int first, int last, EffectFrame::BandPoll&) {
                                      for (int band = first; band < last; ++band) {
                                          const int y0 = band * rows;
                                          // The crop's far corner is inclusive, hence the 1 taken
                                          // off.
                                          const int y1 = std::min(height, y0 + rows) - 1;
                                          convert(y0, y1);
                                      }
                                  });
        };
        if (!byBands([&](int y0, int y1) {
                ink.draw_image(0, y0, 0, 0,
                               image.get_crop(0, y0, 0, 0, width - 1, y1, 0, 2).RGBtoCMY().CMYtoCMYK());
            }))
            return false;
        // A stop here leaves the picture unwritten.
        if (!blurPlanes(frame, ink, sigmas, 4))
            return false;
        return byBands([&](int y0, int y1) {
            // Only three channels are drawn, so an alpha channel keeps its values.
            image.draw_image(0, y0, 0, 0,
                             ink.get_crop(0, y0, 0, 0, width - 1, y1, 0, 3).CMYKtoCMY().CMYtoRGB());
        });
    });
    return true;
}

} // namespace NImage
