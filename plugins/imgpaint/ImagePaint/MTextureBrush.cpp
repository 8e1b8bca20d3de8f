#include "ImagePaint/MTextureBrush.h"

#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Reflection/ClassDefinition.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MDoubleParameter;
using NProcess::MFileParameter;
using NProcess::MStringChoiceParameter;

namespace {

// A side of a texture in whole pixels: at least 1, at most the largest side; 0 for what is no number
// or too large, which gives the fallback.
int textureSide(double value)
{
    if (!std::isfinite(value) || value > MTextureBrush::MaximumSide)
        return 0;
    return std::max(1, static_cast<int>(std::trunc(value)));
}

bool isSvgFile(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".svg";
}

// Where the whole picture goes and how large the texture is.
struct TextureLayout
{
    QSize canvas;
    QRectF picture;
};

bool layoutFor(const std::string& method, const QSizeF& picture, const QSizeF& box, double tilePercent,
               TextureLayout& layout)
{
    if (!(picture.width() > 0.0) || !(picture.height() > 0.0))
        return false;
    const double aspect = picture.height() / picture.width();
    if (method == "Tiles") {
        const int width = textureSide(tilePercent / 100.0 * box.width());
        const int height = textureSide(width * aspect);
        layout = {QSize(width, height), QRectF(0, 0, width, height)};
        return width > 0 && height > 0;
    }
    const int width = textureSide(box.width());
    const int height = textureSide(box.height());
    if (width == 0 || height == 0)
        return false;
    if (method == "Stretch") {
        layout = {QSize(width, height), QRectF(0, 0, width, height)};
    } else if (method == "Fill") {
        const double scale = std::max(width / picture.width(), height / picture.height());
        const QSizeF scaled(picture.width() * scale, picture.height() * scale);
        layout = {QSize(width, height),
                  QRectF((width - scaled.width()) / 2.0, (height - scaled.height()) / 2.0, scaled.width(),
                         scaled.height())};
    } else if (method == "Fit") {
        const double scaledWidth = height / aspect;
        layout = {QSize(width, height), QRectF((width - scaledWidth) / 2.0, 0, scaledWidth, height)};
    } else {
        return false;
    }
    return true;
}

QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    if (!image.isNull())
        image.fill(QColor(0, 0, 0, 0));
    return image;
}

} // namespace

ZAVREK_DEFINE_CLASS(MTextureBrush, "MAbstractTextureBrush", ZAVREK_NO_FIELDS,
                    PaintParameters::describeKind(type, "Texture", "/icons/image/brush-texture.png");
                    MFileParameter::Class(); MStringChoiceParameter::Class(); MDoubleParameter::Class();
                    MObjectFactory::createField(type, "ImageFile", "MFileParameter", &private_getImageFile,
                                                &private_setImageFile);
                    PaintParameters::labelField(type, "ImageFile", "File");
                    MObjectFactory::createField(type, "ResizeMethod", "MStringChoiceParameter",
                                                &private_getResizeMethod, &private_setResizeMethod);
                    PaintParameters::labelField(type, "ResizeMethod", "Resize");
                    MObjectFactory::createField(type, "TextureSize", "MDoubleParameter",
                                                &private_getTextureSize, &private_setTextureSize);
                    PaintParameters::labelField(type, "TextureSize", "Tile Size");
                    MObjectFactory::createField(type, "Opacity", "MDoubleParameter", &private_getOpacity,
                                                &private_setOpacity);
                    PaintParameters::labelField(type, "Opacity", "Opacity");)

ZAVREK_DEFINE_MEMBERS(MTextureBrush_MEMBERS, MTextureBrush)

bool MTextureBrush::initialize()
{
    MAbstractTextureBrush::initialize();
    // Each brush holds its own list: a list shared by all would change its owner with every new brush.
    auto filters = NCommand::MFileFilterVector::Create();
    filters->addItem(NCommand::MFileFilter::Create("All", "svg,jpg,jpeg,jpe,bmp,jfif,jif,png,tif,tiff"));
    filters->addItem(NCommand::MFileFilter::Create("Image", "jpg,jpeg,jpe,bmp,jfif,jif,png,tif,tiff"));
    filters->addItem(NCommand::MFileFilter::Create("Vector", "svg"));
    filters->setIsSerializable(false);
    setImageFile(MFileParameter::Create("ImageFile", std::string(), filters));
    auto items = MStringVector::Create();
    for (const char* item : {"Tiles", "Stretch", "Fill", "Fit"})
        items->addItem(MString::Create(std::string(item)));
    items->setIsSerializable(false);
    auto method = MStringChoiceParameter::Create("ResizeMethod", 0, items, nullptr);
    method->setCurrentIndex(0, nullptr);
    setResizeMethod(method);
    setTextureSize(MDoubleParameter::Create("TextureSize", 10.0, 0.0, 100.0, 0.1, false));
    setTextureSpacing(MDoubleParameter::Create("TextureSpacing", 50.0, 0.0, 100.0, 0.1, false));
    setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

bool MTextureBrush::doParameterChanged(const ParameterShared& parameter, const ContextShared&)
{
    const auto method = getResizeMethod();
    const auto tileSize = getTextureSize();
    if (parameter && method && tileSize && parameter == method)
        tileSize->setIsEnabledValue(method->getValue(nullptr) == "Tiles");
    return true;
}

QImage MTextureBrush::renderTexture(const QSizeF& size, const TaskShared& task)
{
    const auto file = getImageFile();
    const std::string path =
        file ? file->getAbsoluteValue(NProcess::MOperation::getOperationContext(task)) : std::string();
    const double tilePercent = PaintParameters::valueOf(getTextureSize(), task, 10.0);
    const double opacity = std::clamp(PaintParameters::valueOf(getOpacity(), task, 1.0), 0.0, 1.0);
    const std::string method = PaintParameters::valueOf(getResizeMethod(), task, std::string("Tiles"));
    if (path.empty() || !NCore::File::exists(path))
        return QImage();

    TextureLayout layout;
    if (isSvgFile(path)) {
        QSvgRenderer renderer(QString::fromStdString(path));
        if (!renderer.isValid() || !layoutFor(method, renderer.defaultSize(), size, tilePercent, layout))
            return QImage();
        QImage texture = transparentImage(layout.canvas);
        if (texture.isNull())
            return texture;
        QPainter painter(&texture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity);
        renderer.render(&painter, layout.picture);
        return texture;
    }

    auto picture = NMedia::MImage::Create();
    if (!picture->load(path, 0) || picture->getSpectrum() < 3 || !picture->getImage())
        return QImage();
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(picture->getImage());
    if (pixels.spectrum() == 3)
        pixels.resize(-100, -100, -100, 4, 0).get_shared_channel(3).fill(255.0f);
    pixels.get_shared_channel(3) *= static_cast<float>(opacity);
    picture->setSpectrum(4);
    QImage source(static_cast<int>(picture->getWidth()), static_cast<int>(picture->getHeight()),
                  QImage::Format_ARGB32);
    if (source.isNull() || !imageToQImage(picture, source) ||
        !layoutFor(method, QSizeF(source.size()), size, tilePercent, layout))
        return QImage();
    QImage texture = transparentImage(layout.canvas);
    if (texture.isNull())
        return texture;
    QPainter painter(&texture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(layout.picture, source);
    return texture;
}

QBrush MTextureBrush::getBrush(const QSizeF& size, const TaskShared& task)
{
    const QImage texture = renderTexture(size, task);
    // Qt 6 refuses the texture style without a texture (with a warning) and keeps no brush at all, which
    // is the fill the fallback stands for.
    if (texture.isNull())
        return QBrush();
    return QBrush(texture);
}

} // namespace NImage
