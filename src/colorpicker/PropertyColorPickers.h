#pragma once

#include "color/VTColor.h"
#include "show/ColorEntry.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>

class Effect;
class QDialogButtonBox;

namespace ColorPickerLib {
class ColorPicker;
}

namespace VTWidgetsLib {

// The filter line edit above the older pickers' colour trees.
class FilterBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit FilterBox(QWidget *parent = nullptr);
};

} // namespace VTWidgetsLib

// Palette writes of the property picker windows.
namespace PropertyPalette {
// A palette entry of the colour as the picker windows add it.
colorEntry *newEntry(const VTColor &color);
bool isCustomRainbow(const Effect *effect);
// Writes a palette the caller built; its entries are freed here whatever
// the write did (the effect copies what it is given).
bool write(Effect *target, const QMetaProperty &property, QList<colorEntry *> palette);
} // namespace PropertyPalette

// A row of colour cells, one per entry of a "|"-separated list of colour texts.
class ColorListPicker : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ColorListPicker(QWidget *parent = nullptr);

    QString text();
    void setText(const QString &value);

    const QStringList &colors() const { return m_colors; }
    int currentIndex() const { return m_currentIndex; }
    int contextIndex() const { return m_contextIndex; }
    void setContextIndex(int index) { m_contextIndex = index; }
    int editState() const { return m_editState; }
    int cellSize() const { return m_cellSize; }
    void setEntryLimits(int minimum, int maximum);

signals:
    void editColor(QString color);
    void colorChanged(int index, QString color);
    void colorCountChanged();
    void addItemColorEntry(int index, VTColor color);
    void deleteItemColorEntry(int index);
    void setItemColorEntry(int index, colorEntry *ce);

public slots:
    void editColorChanged(QString inNewColor);
    void onCancelledColor(QString c);
    void onContextMenuDelete();
    void onContextMenuInsert();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void fitToCells(int cells);

    int m_cellSize;
    int m_editState = 0;
    QString m_text;
    QStringList m_colors;
    int m_contextIndex = -1;
    int m_currentIndex = 0;
    int m_maximum;
    int m_minimum;
};

// Applies a picked colour to a property of an effect: the colour itself, or
// for a Custom Rainbow a new last entry of its palette.
class ColorPickerDlg : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPickerDlg(QWidget *parent = nullptr);

    void setTarget(Effect *target, const QMetaProperty &property);
    Effect *target() const { return m_target; }
    ColorPickerLib::ColorPicker *picker() const { return m_picker; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

signals:
    void signalSelectedColor(VTColor color);

public slots:
    void on_m_buttonBox_accepted();
    void on_m_buttonBox_rejected();

private:
    void close();

    ColorPickerLib::ColorPicker *m_picker = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    Effect *m_target = nullptr;
    QMetaProperty m_targetProperty;
};
