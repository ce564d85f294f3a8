#pragma once

// Mouse events travel through the window system, as a user's do, so that
// the application's button and modifier state follows them (the selectors
// read it on focus-in) and ignored events reach the parent.
#define QTEST_QPA_MOUSE_HANDLING

#include "../colorpicker/ColorLibraryTestSupport.h"
#include "../colorpicker/PickerTestSupport.h"

#include "color/VTColor.h"
#include "colorpicker_legacy/ColorDragAndDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

// Adds the colour to a list of the colour library and returns its uid (an
// HSV colour survives a drag only this way: its text form is written as
// RGB).
inline QString addToLibrary(const VTColor &color, const QString &name,
                            const QString &listName = QStringLiteral("Legacy test"))
{
    VTColorLibrary *library = VTColorLibrary::instance();
    library->addColor(color, name, {}, listName);
    const QModelIndex list = library->indexOfList(listName);
    return library->index(library->rowCount(list) - 1, 0, list)
            .data(VTColorLibraryItem::UidRole)
            .toString();
}

// A four-channel colour of profile 0, made from a chromaticity or not.
inline VTColor channelTestColor(bool fromXy)
{
    VTColor color = VTColor::fromNchannelF({1.0, 0.2, 0.4, 0.6}, 1, 0, false);
    color.setFromChromaticity(fromXy ? 1 : 0);
    return color;
}

// Drag data holding one entry of a colour format.
inline std::unique_ptr<QMimeData> colorMime(const QString &format, const QString &entry)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, entry.toUtf8());
    return data;
}

inline std::unique_ptr<QMimeData> colorKeyMime(const VTColor &color, const QString &uid = {})
{
    return colorMime(QStringLiteral("data/x-vtcolor"), uid + color.name());
}

// A drag entering the widget with the data; whether it was accepted. As in
// a real drag, only a widget that accepted the entering drag is the target
// of what follows.
inline bool enterDrag(QWidget *widget, const QMimeData *data)
{
    QDragEnterEvent event(widget->rect().center(), Qt::CopyAction | Qt::MoveAction, data,
                          Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

inline void leaveDrag(QWidget *widget)
{
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(widget, &event);
}

inline bool acceptsDragEnter(QWidget *widget, const QMimeData *data)
{
    const bool accepted = enterDrag(widget, data);
    leaveDrag(widget);
    return accepted;
}

// Drags the data onto the widget and drops it there; whether the drop was
// accepted (false as well when the widget refused the entering drag).
inline bool dropOn(QWidget *widget, const QMimeData *data)
{
    if (!enterDrag(widget, data)) {
        leaveDrag(widget);
        return false;
    }
    QDropEvent event(QPointF(widget->rect().center()), Qt::CopyAction | Qt::MoveAction, data,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Stands in for the toolkit's blocking drag: records each drag's key and
// representation.
struct DragRecorder
{
    QStringList keys;
    QList<int> specs;

    VTColorPickerLib::ColorDragStarter starter()
    {
        return [this](QWidget *, const QString &key, int spec) {
            keys << key;
            specs << spec;
        };
    }
};

// Shows the widget as an active window, so that clicks give it focus.
inline bool showActive(QWidget *widget)
{
    widget->show();
    widget->activateWindow();
    return QTest::qWaitForWindowActive(widget);
}

// The widget as painted now.
inline QImage rendered(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A wheel event of the given vertical angle delta at the widget's centre.
inline void sendWheel(QWidget *widget, int angleDelta)
{
    const QPointF centre = widget->rect().center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// Whether a pixel is a strong yellow (the white chart's warning).
inline bool isWarningYellow(const QColor &color)
{
    return color.red() > 200 && color.green() > 200 && color.blue() < 80;
}
