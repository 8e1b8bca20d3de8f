/*
 * Shifts pixels by a periodic wave that runs along an angle. A gradient from black to white serves
 * as a ruler: its enlarged values, scaled to pixels, tell how far along the wave a pixel lies. The
 * chosen shape turns that distance into a displacement, which is split into horizontal and
 * vertical offsets for the warp.
 */
#include "ImageEffect/OImageWave.h"

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/WarpPass.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWave, "MImageFilter", OImageWave_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Wave", "Wave");)

bool OImageWave::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int width = frame.width();
        const auto amplitude = static_cast<float>(p.Amplitude);
        if (aboutZero(double(amplitude)))
            return true;
        // A higher Frequency gives a smaller q and so a shorter wave.
        const auto q = static_cast<float>(100.0 - p.Frequency);
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)) * 0.5 + 1.0);
        // The added 1.0 keeps the wave length, a divisor in both shapes below, off zero when q
        // scales to 0.
        const auto length = static_cast<float>(scaleToImageWidth(*this, task, double(q)) * 0.5 + 1.0);
        const auto angle = static_cast<float>(p.Angle);
        const std::string shape = p.Shape.item;
        const auto theta = static_cast<float>(double(angle) * 3.141592653589793 / 180.0);
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        ColorStopMap stops;
        stops[0] = NCore::RGBColor{0, 0, 0, 255};
        stops[1000] = NCore::RGBColor{255, 255, 255, 255};
        // The distance along the angle, in pixels of the width, enlarged by each band for its own rows.
        const EnlargedPicture ramp(
            linearGradientGrid(stops, uint64_t(width), uint64_t(frame.height()), static_cast<int>(angle), 2),
            width, frame.height());
        if (ramp.empty())
            return true;
        // Gradient values run to 255, so at a width of 1020 the scale is 4 and the value 255
        // stands for 1020 pixels.
        const auto scale = static_cast<float>(double(width) / 255.0);
        const bool triangular = shape == "Triangular";
        const bool sinusoidal = shape == "Sinusoidal";
        return warpPictureByOffsets(
            frame, [&] { return EnlargedPicture::Rows(ramp); },
            [&](EnlargedPicture::Rows& rows, int y, float* dx, float* dy) {
                // The row has to be loaded before its channel pointers are taken.
                rows.load(y);
                const float* along = rows.channel(0);
                const float* across = rows.channel(1);
                for (int x = 0; x < width; ++x) {
                    const float r = along[x] * scale;
                    // Other shapes take the scaled gradient values themselves as offsets and use
                    // neither height nor length.
                    if (!triangular && !sinusoidal) {
                        dx[x] = r;
                        dy[x] = across[x] * scale;
                        continue;
                    }
                    float v = 0.0f;
                    if (triangular) {
                        // With a length of 20, a distance of 0 gives -0.5 of height, 5 gives 0, 10
                        // gives 0.5 and 15 is folded back from 0.75 to 0.25, giving 0 again.
                        float t = std::fmod(r, length) / length;
                        if (!(t < 0.5f))
                            t = 1.0f - t;
                        v = static_cast<float>((t * 2.0f - 0.5f) * height);
                    } else {
                        // Same phase and swing as the triangle: -0.5 of height at distance 0 and
                        // 0.5 at half the length.
                        v = static_cast<float>(
                            std::cos((double(r) * 2.0) * 3.141592653589793 / double(length)) *
                            double(height * -0.5f));
                    }
                    // At an angle of 0 the sine is 0 and the shift is purely vertical; at 90 it is
                    // practically all horizontal.
                    dx[x] = v * s;
                    dy[x] = v * c;
                }
            });
    });
}

} // namespace NImage
