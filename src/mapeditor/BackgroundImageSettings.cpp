#include "mapeditor/BackgroundImageSettings.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>

namespace {

bool isTooLarge(const QSize &size)
{
    return size.width() > BackgroundImage::MaxSide || size.height() > BackgroundImage::MaxSide;
}

} // namespace

void BackgroundImageSettings::setCentredImageRect(const QRect &rect)
{
    m_imageRect = rect.translated(-(rect.width() / 2), -(rect.height() / 2));
}

std::unique_ptr<QImage> BackgroundImageSettings::readImage(const QString &path)
{
    // The path comes from a map file: a device, a pipe or a folder would
    // block or fail the decoder, so only regular files are opened.
    const QFileInfo info(path);
    if (!info.exists()) {
        qWarning() << "Background image not found:" << path;
        return nullptr;
    }
    if (!info.isFile()) {
        qWarning() << "Background image is not a regular file:" << path;
        return nullptr;
    }
    QImageReader reader(path);
    reader.setAllocationLimit(BackgroundImage::AllocationLimitMb);
    // The size a header announces spares decoding an honest large image;
    // a decoder may still make another size of it (a GIF takes its screen's),
    // so the decoded image is held to the limit as well.
    const QSize announced = reader.size();
    if (announced.isValid() && isTooLarge(announced)) {
        qWarning() << "Background image too large:" << path << announced;
        return nullptr;
    }
    auto image = std::make_unique<QImage>();
    if (!reader.read(image.get()) || image->isNull()) {
        qWarning() << "Background image not readable:" << path << reader.errorString();
        return nullptr;
    }
    if (isTooLarge(image->size())) {
        qWarning() << "Background image too large:" << path << image->size();
        return nullptr;
    }
    return image;
}
