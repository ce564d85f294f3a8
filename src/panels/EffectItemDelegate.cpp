/*
 * Draws special value cells and turns clicks on them into signals, choosing by the data the model
 * returns rather than by row. A colour or a palette is known by the type of the display value, an
 * action by the text of the edit role; other cells go to QStyledItemDelegate. Colour cells signal
 * on the press, while action cells need a press and a release on the same cell, with pressedIndex
 * carrying the cell from one event to the next.
 */
#include "panels/EffectItemDelegate.h"

#include "color/VTColor.h"
#include "panels/PropertyCaptions.h"
#include "show/ColorEntry.h"

#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSpinBox>

namespace {
namespace Look {
constexpr int Swatch = 18;
// One pixel more than the swatch, which leaves a gap between neighbours.
constexpr int SwatchStep = 19;
constexpr int MaxSwatches = 6;
constexpr const char *ActionText = "#FF9600";
constexpr const char *SwatchRim = "#76767A";
constexpr const char *MoreText = "#FFFFFF";
constexpr const char *More = "...";
constexpr const char *AddColorIcon = ":/Lumaweave4/Resources/addColor.svg";
// Style sheet selectors go by class, and QDoubleSpinBox does not derive from QSpinBox, so each
// needs its own rules.
constexpr const char *SpinBoxArrows =
        "QSpinBox::up-arrow { image: url(:/Lumaweave4/Resources/spinUpArrowWhite.svg); width: 8px; "
        "height: 5px;margin: 0px;}      QSpinBox::down-arrow { image: "
        "url(:/Lumaweave4/Resources/spinDownArrowWhite.svg); width: 8px; height: 5px;margin: 0px;}";
constexpr const char *DoubleSpinBoxArrows =
        "QDoubleSpinBox::up-arrow { image: url(:/Lumaweave4/Resources/spinUpArrowWhite.svg); "
        "width: 8px; height: 5px;margin: 0px;}      QDoubleSpinBox::down-arrow { image: "
        "url(:/Lumaweave4/Resources/spinDownArrowWhite.svg); width: 8px; height: 5px;margin: 0px;}";
} // namespace Look

// Tests the edit text because the display text can change: EffectPropertyModel may show a reload
// caption while the edit role keeps the load text.
bool isAction(const QString &edit)
{
    using namespace PropertyValueTexts;
    return edit == LoadImage || edit == LoadAnimation || edit == ImageType || edit == AnimationType;
}

bool isColour(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<VTColor>();
}

bool isPalette(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QList<colorEntry *>>();
}

QPen swatchPen()
{
    return QPen(QColor(QLatin1String(Look::SwatchRim)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Fills with the colour, then outlines with the painter's current pen, so the caller sets
// swatchPen() first.
void drawSwatch(QPainter *painter, const QRectF &slot, const VTColor &colour)
{
    QPainterPath path;
    path.addEllipse(slot);
    painter->fillPath(path, QColor(colour.rgbName16()));
    painter->drawPath(path);
}
} // namespace

EffectItemDelegate::EffectItemDelegate(QObject *parent)
    : PlainToolTipDelegate(parent)
{
}

void EffectItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QRect r = option.rect;
    const QString edit = index.data(Qt::EditRole).toString();
    const QVariant display = index.data(Qt::DisplayRole);
    // Centres a swatch in the row: a height of 24 gives (24 - 18) / 2 = 3.
    const int offset = (r.height() - Look::Swatch) / 2;

    if (isAction(edit)) {
        painter->save();
        painter->setPen(QColor(QLatin1String(Look::ActionText)));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, display.toString());
        painter->restore();
        return;
    }
    if (isColour(display)) {
        painter->save();
        painter->setPen(swatchPen());
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawSwatch(painter, QRectF(r.x(), r.y() + offset, Look::Swatch, Look::Swatch),
                   display.value<VTColor>());
        painter->restore();
        return;
    }
    if (isPalette(display)) {
        painter->save();
        painter->setPen(swatchPen());
        painter->setRenderHint(QPainter::Antialiasing, true);
        QRectF slot(r.x(), r.y() + offset, Look::Swatch, Look::Swatch);
        int drawn = 0;
        const QList<colorEntry *> entries = display.value<QList<colorEntry *>>();
        for (const colorEntry *entry : entries) {
            // A null entry draws nothing but still takes its slot and counts toward the limit.
            if (entry)
                drawSwatch(painter, slot, entry->color);
            slot.translate(Look::SwatchStep, 0);
            // After the sixth slot the dots go 6 * 19 = 114 pixels from the left edge and the loop
            // ends.
            if (++drawn == Look::MaxSwatches) {
                painter->setPen(QColor(QLatin1String(Look::MoreText)));
                // The taller slot lowers the bottom-aligned dots.
                slot.setHeight(slot.height() + offset / 2);
                painter->drawText(slot, Qt::AlignLeft | Qt::AlignBottom, QLatin1String(Look::More));
                break;
            }
        }
        // The add icon takes the next free slot, which is the first one for an empty palette.
        if (drawn < Look::MaxSwatches) {
            const QPixmap add(QLatin1String(Look::AddColorIcon));
            // Half the spare height serves as the margin both across and down: an icon 15 high
            // gives 2.
            const int d = (Look::SwatchStep - add.height()) / 2;
            painter->drawPixmap(slot.topLeft() + QPointF(d, d), add);
        }
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool EffectItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    using namespace PropertyValueTexts;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QVariant display = index.data(Qt::DisplayRole);
        if (isColour(display)) {
            emit signalEditColor(index);
            // False leaves the event unconsumed, so the view goes on with its own handling.
            return false;
        }
        if (isPalette(display)) {
            emit signalEditColorPalette(index);
            return false;
        }
        const QString edit = index.data(Qt::EditRole).toString();
        // Only remembers the cell; the signal waits for the release.
        if (edit.contains(LoadImage) || edit == ImageType || edit.contains(LoadAnimation)
            || edit == AnimationType)
            pressedIndex = index;
        break;
    }
    case QEvent::MouseButtonRelease:
        // The validity test keeps an unset pressedIndex from matching an invalid index.
        if (pressedIndex.isValid() && pressedIndex == index) {
            const QString edit = index.data(Qt::EditRole).toString();
            if (edit == LoadAnimation) {
                emit signalLoadAnimation(index);
                return false;
            }
            if (edit == LoadImage) {
                emit signalLoadImage(index);
                return false;
            }
            if (edit == AnimationType) {
                emit signalSelectDirectory(index);
                return false;
            }
            if (edit == ImageType) {
                emit signalSelectFile(index);
                return false;
            }
        }
        pressedIndex = QPersistentModelIndex();
        break;
    case QEvent::MouseMove:
        // Moving onto another cell cancels the click, even if the pointer comes back before the
        // release.
        if (pressedIndex != index)
            pressedIndex = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *EffectItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // The base class picks the editor by the type of the edit value; an editor that is no spin
    // box, or none at all, passes through unstyled.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setStyleSheet(QLatin1String(Look::SpinBoxArrows));
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setStyleSheet(QLatin1String(Look::DoubleSpinBoxArrows));
    return editor;
}
