/*
 * Holds one colour with its library key, paints it and lets the user click it, drag it or replace
 * it by a drop. Colours set or dropped go through store, which converts them for the current mode
 * and discards keys the library does not know. Painting converts once more through displayColor,
 * because the mode can change after a colour was stored. Setting a colour is silent; clicks,
 * resets and menu choices are reported by signals.
 */
#include "colorpicker_legacy/ColorViewWidget.h"

#include "color/ColorSwatch.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker/ColorMimeData.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

ColorViewWidget::ColorViewWidget(QWidget *parent)
    : QWidget(parent),
      m_colorMode(RgbMode),
      m_background(QString::fromLatin1(TransparentBackgroundImage)),
      m_menuRunner(defaultMenuRunner())
{
    setAcceptDrops(true);
    // m_colorMode is already initialised here, as the default colour depends on it. The key stays
    // empty.
    m_color = defaultColor(m_colorMode);
}

VTColor ColorViewWidget::defaultColor(int mode)
{
    WhiteGamutModel *model = WhiteGamutModel::instance();
    return mode == WhiteMode ? model->defaultWhite() : model->defaultColor();
}

bool ColorViewWidget::suitsMode(const VTColor &color, int mode)
{
    if (color.spec == mode)
        return true;
    if (color.spec != VTColor::Nchannel)
        return false;
    // An N-channel colour counts as white if it was made from a chromaticity and as RGB otherwise.
    // It therefore suits exactly one of those two modes, and HSV mode refuses it.
    const bool fromXy = color.fromChromaticity() != 0;
    return (mode == RgbMode && !fromXy) || (mode == WhiteMode && fromXy);
}

VTColor ColorViewWidget::convertedForMode(const VTColor &color, int mode)
{
    // N-channel colours are kept whole in every mode, since converting them would lose their
    // channels. Apart from them, whatever is not already in the mode's form is clamped to the
    // white range for the white page and turned into RGB for the others, so an RGB colour stays
    // RGB in HSV mode.
    if (color.spec == mode || color.spec == VTColor::Nchannel)
        return color;
    return mode == WhiteMode ? WhiteGamutModel::instance()->clampToWhiteRange(color)
                             : color.toRgb();
}

void ColorViewWidget::store(const VTColor &color, const QString &uid)
{
    // Uses the mode in force now, so a caller changing both has to call setColorMode before
    // setColor.
    m_color = convertedForMode(color, m_colorMode);
    m_uid = VTColorLibrary::instance()->containsUid(uid) ? uid : QString();
    update();
}

void ColorViewWidget::setColor(const VTColor &color, const QString &uid)
{
    store(color, uid);
}

void ColorViewWidget::setColorMode(int mode)
{
    // The stored colour is left unconverted; only what displayColor derives from it changes.
    m_colorMode = mode;
    update();
}

void ColorViewWidget::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ColorViewWidget::setOpacity(int alpha)
{
    m_color.setAlpha8(alpha);
    // Read after the alpha is set, so that the text includes it. This bypasses the library check
    // in store, which is why dragKey asks the library again.
    m_uid = m_color.name();
    update();
}

void ColorViewWidget::onAddToFavorites()
{
    emit addToFavorites(m_color);
}

void ColorViewWidget::onCopyToMainColor()
{
    emit copyToMainColor(m_color, m_uid);
}

void ColorViewWidget::onReset()
{
    m_color = defaultColor(m_colorMode);
    m_uid.clear();
    // Unlike setColor, a reset is announced, with an empty key because the default colour has no
    // library entry attached.
    emit colorChanged(m_color, m_uid);
    update();
}

QColor ColorViewWidget::displayColor() const
{
    VTColor shown;
    if (m_colorMode == HsvMode)
        shown = m_color.toHsv();
    else if (m_colorMode == WhiteMode)
        shown = m_color.spec == VTColor::Nchannel ? m_color : m_color.toYxy(0, -1);
    else
        shown = m_color.toRgb();
    return WhiteGamutModel::instance()->displayColor(shown);
}

void ColorViewWidget::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const QRect swatch(w / 2 - (w - SwatchShrink) / 2, h / 2 - (h - SwatchShrink) / 2,
                       w - SwatchShrink, h - SwatchShrink);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
    // is reduced to stay within the swatch.
    const QRect outline = swatch.adjusted(0, 0, -1, -1);

    QPainter painter(this);
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    // The checkerboard goes down first so that it shows through a translucent colour painted over
    // it.
    painter.setBrush(QBrush(m_background));
    painter.drawRect(outline);

    QColor shown = displayColor();
    // A disabled swatch keeps hue and saturation but loses brightness. Its alpha is forced to 255,
    // so the checkerboard no longer shows through.
    if (!isEnabled())
        shown = QColor::fromHsv(shown.hue(), shown.saturation(),
                                int(shown.value() * DisabledValueFactor), 255);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(shown);
    painter.drawRect(outline);

    if (m_colorMode == WhiteMode)
        paintXyMarker(&painter, m_mainView ? MainXyMarkerSize : XyMarkerSize, w, XyMarkerInset);
    if (m_color.spec == VTColor::Nchannel) {
        const QSize bars = m_mainView ? QSize(MainChannelBarWidth, MainChannelBarHeight)
                                      : QSize(ChannelBarWidth, ChannelBarHeight);
        paintChannelMarker(&painter, size(), ChannelMarkerInset, bars, VTColor(shown));
    }
}

void ColorViewWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressButtons = event->buttons();
    if (event->button() == Qt::LeftButton)
        m_dragStartPosition = event->position().toPoint();
}

void ColorViewWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // On release, event->buttons() no longer contains the button let go, so the set remembered
    // from the press decides whether this was a left click.
    if (m_pressButtons & Qt::LeftButton)
        emit selected();
    m_pressButtons = event->buttons();
}

QString ColorViewWidget::dragKey() const
{
    // After setOpacity the key is the colour's own text; if the library does not know it, the drag
    // carries the colour text once instead of twice.
    if (!m_uid.isEmpty() && VTColorLibrary::instance()->containsUid(m_uid))
        return m_uid + m_color.name();
    return m_color.name();
}

void ColorViewWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Small movements during a click must not start a drag.
    if (!isDragDistance(m_dragStartPosition, event->position().toPoint()))
        return;
    m_dragStarter(this, dragKey(), m_color.spec);
}

void ColorViewWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (!rect().contains(event->pos()))
        return;
    // The menu lives on the stack, so the runner must not return before the user is done with it.
    QMenu menu(this);
    connect(menu.addAction(tr(AddToProjectSwatchesText)), &QAction::triggered, this,
            &ColorViewWidget::onAddToFavorites);
    if (!m_mainView)
        connect(menu.addAction(tr(ResetText)), &QAction::triggered, this,
                &ColorViewWidget::onReset);
    m_menuRunner(menu, event->globalPos());
}

void ColorViewWidget::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Decodability is tested first because suitsMode needs a real colour. Refusing here also keeps
    // unsuitable colours away from dropEvent, which checks only that the data can be decoded.
    if (canDecodeColor(data) && suitsMode(colorFromMimeData(data), m_colorMode))
        acceptColorDropAction(event, this);
    else
        event->ignore();
}

void ColorViewWidget::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!canDecodeColor(data)) {
        event->ignore();
        return;
    }
    acceptColorDropAction(event, this);
    store(colorFromMimeData(data), colorKeyFromMimeData(data));
    // The drop itself is stored without colorChanged; the main view makes it known as a selection
    // instead.
    if (m_mainView)
        emit selected();
}

} // namespace VTColorPickerLib
