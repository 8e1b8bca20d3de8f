#pragma once

#include <string>

class QPainter;

namespace NProcess {

// How the picture of a frame is laid out on a page: the scaling mode, the custom scale in percent of the
// fit, whether a picture across the paper's grain is turned and whether it is centred, and the paper's
// printable area in the printer's device pixels with its orientation. A plain value read from a print
// command and its printer on the thread that runs commands, so that the pages can be laid out elsewhere.
struct PageLayout
{
    std::string scaleMode;
    double customScale = 100.0;
    bool autoRotate = true;
    bool autoCenter = true;
    bool portrait = true;
    double pageWidth = 0.0;
    double pageHeight = 0.0;

    // The scale factors across and along the page for a picture laid out with that width and height.
    void scale(double width, double height, double& horizontal, double& vertical) const;
    // Multiplies the transform that lays a picture of that size out on the page into the painter's.
    void apply(QPainter& painter, double width, double height, bool centre) const;
};

} // namespace NProcess
