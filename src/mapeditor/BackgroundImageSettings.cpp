#include "mapeditor/BackgroundImageSettings.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>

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
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > BackgroundImage::MaxSide || size.height() > BackgroundImage::MaxSide)) {
        qWarning() << "Background image too large:" << path << size;
        return nullptr;
    }
    auto image = std::make_unique<QImage>();
    if (!reader.read(image.get()) || image->isNull()) {
        qWarning() << "Background image not readable:" << path << reader.errorString();
        return nullptr;
    }
    return image;
}
