/*
 * Edits colours that are held as property values. A row of cells edits a list of colour texts,
 * where the current index marks the entry being edited and the context index the cell of the last
 * menu request; changes are announced by signals. A dialog with OK and Cancel writes one picked
 * colour to an effect. It needs setTarget before OK for a write to happen, and closing it forgets
 * the target, so the target has to be set again for the next use.
 */
#include "colorpicker/PropertyColorPickers.h"

#include "colorpicker/ColorPicker.h"
#include "colorpicker/ColorPickerConstants.h"
#include "show/Effect.h"
#include "show/EffectType.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace CPC = ColorPickerConstants;

namespace PropertyPalette {

// Returns a heap entry that belongs to the caller until it is passed to write() as part of a
// palette.
colorEntry *newEntry(const VTColor &color)
{
    auto *entry = new colorEntry;
    entry->color = color;
    entry->white = 0;
    entry->trans = 0.0;
    entry->duration = CPC::PaletteEntryDuration;
    entry->fade = CPC::PaletteEntryFade;
    return entry;
}

bool isCustomRainbow(const Effect *effect)
{
    return effect->typeId() == int(EffectType::CustomRainbow);
}

// Taking the list by value copies only its pointers, so the caller's own list must not be used
// after this returns.
bool write(Effect *target, const QMetaProperty &property, QList<colorEntry *> palette)
{
    const bool written = property.write(target, QVariant::fromValue(palette));
    qDeleteAll(palette);
    return written;
}

} // namespace PropertyPalette

// ---- FilterBox --------------------------------------------------------------------

namespace VTWidgetsLib {

FilterBox::FilterBox(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(tr("Filter"));
    setClearButtonEnabled(true);
}

} // namespace VTWidgetsLib

// ---- ColorListPicker --------------------------------------------------------------

ColorListPicker::ColorListPicker(QWidget *parent)
    : QWidget(parent),
      m_cellSize(CPC::ColorListCellSize),
      m_maximum(CPC::ColorListMaximumEntries),
      m_minimum(CPC::ColorListMinimumEntries)
{
}

void ColorListPicker::setEntryLimits(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// Fixes the widget's size to a row of this many cells, but never below the minimum size hint.
// Edits pass one more than the entry count, which leaves a free cell's width at the right.
void ColorListPicker::fitToCells(int cells)
{
    const QSize hint = minimumSizeHint();
    setFixedSize(qMax(m_cellSize * cells + CPC::ColorListFrame, hint.width()),
                 qMax(m_cellSize + 2, hint.height()));
}

void ColorListPicker::setText(const QString &value)
{
    m_text = value;
    // Splitting an empty text gives one empty entry rather than none, so the list has at least one
    // cell after this.
    m_colors = value.split(QLatin1String(CPC::ColorListSeparator));
    fitToCells(qMax(int(m_colors.size()) + 1, CPC::ColorListMinimumCells));
    m_currentIndex = 0;
}

QString ColorListPicker::text()
{
    // Edits change only the list, so the text is joined again on each read.
    m_text = m_colors.join(QLatin1String(CPC::ColorListSeparator));
    return m_text;
}

// The signal goes out even when the text is unchanged or the index is out of range; only the
// stored entry and the repaint depend on the check.
void ColorListPicker::editColorChanged(QString inNewColor)
{
    if (m_currentIndex >= 0 && m_currentIndex < m_colors.size()
        && m_colors.at(m_currentIndex) != inNewColor) {
        m_colors[m_currentIndex] = inNewColor;
        update();
    }
    emit colorChanged(m_currentIndex, inNewColor);
}

void ColorListPicker::onContextMenuInsert()
{
    if (m_contextIndex < 0 || m_contextIndex >= m_colors.size() || m_colors.size() >= m_maximum)
        return;
    // The clicked entry is duplicated in place: with A, B and index 1 the list becomes A, B, B,
    // and the copy at 1 becomes the current entry.
    m_colors.insert(m_contextIndex, m_colors.at(m_contextIndex));
    fitToCells(int(m_colors.size()) + 1);
    update();
    m_currentIndex = m_contextIndex;
    m_editState = CPC::EditStateInserted;
    emit editColor(m_colors.at(m_currentIndex));
    emit colorCountChanged();
}

void ColorListPicker::onContextMenuDelete()
{
    if (m_colors.size() <= m_minimum)
        return;
    if (m_contextIndex < 0 || m_contextIndex >= m_colors.size())
        return;
    m_colors.removeAt(m_contextIndex);
    emit deleteItemColorEntry(m_contextIndex);
    fitToCells(int(m_colors.size()) + 1);
    // The entry being edited may have fallen off the end of the list.
    if (m_currentIndex >= m_colors.size()) {
        // With A, B, C and current index 2, deleting one entry leaves two, so the index drops to 1
        // and that colour goes to the editor. If the list is now empty, the index stays 0 and no
        // colour is sent.
        m_currentIndex = qMax(m_currentIndex - 1, 0);
        if (m_currentIndex < m_colors.size())
            emit editColor(m_colors.at(m_currentIndex));
    }
    emit colorCountChanged();
    update();
}

void ColorListPicker::onCancelledColor(QString)
{
    if ((m_editState == CPC::EditStateInserted || m_editState == CPC::EditStateEditing)
        && m_currentIndex >= 0 && m_currentIndex < m_colors.size()) {
        m_colors.removeAt(m_currentIndex);
        fitToCells(int(m_colors.size()) + 1);
    }
    update();
}

void ColorListPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < m_colors.size(); ++i) {
        // Cells start at x = 1 and are one pixel narrower than their spacing, which leaves a gap.
        // With a cell size of 20, cell 2 covers x = 41 to 59.
        const QRect cell(1 + i * m_cellSize, 1, m_cellSize - 1, m_cellSize - 1);
        painter.fillRect(cell, VTColor(m_colors.at(i)).toQColor());
        if (i == m_currentIndex) {
            painter.setPen(palette().color(QPalette::Highlight));
            // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
            // the rectangle is shrunk to stay inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

void ColorListPicker::contextMenuEvent(QContextMenuEvent *event)
{
    // Reverses the cell positions used in paintEvent. A click right of the last cell gives an
    // index past the end, which the insert and delete slots reject.
    m_contextIndex = (event->pos().x() - 1) / m_cellSize;
    QMenu menu(this);
    menu.addAction(QLatin1String(CPC::InsertActionText), this,
                   &ColorListPicker::onContextMenuInsert);
    menu.addAction(QLatin1String(CPC::DeleteActionText), this,
                   &ColorListPicker::onContextMenuDelete);
    menu.exec(event->globalPos());
}

// ---- ColorPickerDlg -----------------------------------------------------------------

ColorPickerDlg::ColorPickerDlg(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_picker = new ColorPickerLib::ColorPicker(this);
    layout->addWidget(m_picker);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this,
            &ColorPickerDlg::on_m_buttonBox_accepted);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this,
            &ColorPickerDlg::on_m_buttonBox_rejected);
}

// The effect is borrowed, so it must stay alive until a button closes the dialog or another target
// is set.
void ColorPickerDlg::setTarget(Effect *target, const QMetaProperty &property)
{
    m_target = target;
    m_targetProperty = property;
}

void ColorPickerDlg::on_m_buttonBox_accepted()
{
    // Read before close(), which resets the picker.
    const VTColor color = m_picker->color();
    if (m_target) {
        if (PropertyPalette::isCustomRainbow(m_target)) {
            // The effect lends its entries: the list written is our own copy.
            QList<colorEntry *> palette = copyColorEntries(
                    m_targetProperty.read(m_target).value<QList<colorEntry *>>());
            palette.append(PropertyPalette::newEntry(color));
            PropertyPalette::write(m_target, m_targetProperty, palette);
        } else {
            m_targetProperty.write(m_target, QVariant::fromValue(color));
        }
    }
    // Sent with or without a target, so the dialog can also serve as a plain colour chooser.
    emit signalSelectedColor(color);
    close();
}

void ColorPickerDlg::on_m_buttonBox_rejected()
{
    close();
}

// Common end of both buttons. The name hides QWidget::close, so these calls drop the target and
// hide the widget instead of sending a close event.
void ColorPickerDlg::close()
{
    m_picker->reset();
    m_target = nullptr;
    m_targetProperty = QMetaProperty();
    hide();
}
