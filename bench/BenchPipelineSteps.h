#pragma once

// The edits of the "speed and memory" pipeline and of the export with effects, made through the object
// model as the program's editors make them: by the benchmarks' fresh copies with the product's layers and
// by the program's own benchmark on the project its window shows.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace NModel {
class MDocument;
}

namespace ZavrekBench {

// Runs one edit: as it is, or as one undo step where the program makes one.
using Edit = std::function<void(const std::function<void()>& change)>;

// The canvas of an image document cut by the margin at every edge with the canvas size, as its editor
// cuts it, and the paint plug-in's image layer (whose box is a share of the canvas) kept at its size in
// pixels where it lay: its centre moves up and left by the margin. False without a canvas size or a layer.
bool cropCanvasOfLayer(const std::shared_ptr<NModel::MDocument>& document, int side, int margin,
                       const Edit& edit);

// An effect of the effects plug-in with its parameters set by name, appended to the document.
bool addEffect(const std::shared_ptr<NModel::MDocument>& document, const char* type,
               const std::vector<std::pair<const char*, double>>& values, const Edit& edit);

// The sharpening of the jobs: the Unsharp Mask of sigma 1 pixel (Radius 0.01) and amount 1 (Sharpness 0.1).
bool addSharpening(const std::shared_ptr<NModel::MDocument>& document, const Edit& edit);

} // namespace ZavrekBench
