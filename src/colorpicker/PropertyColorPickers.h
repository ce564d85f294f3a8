#pragma once

#include "color/VTColor.h"
#include "show/ColorEntry.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>

#include <functional>

class Effect;
class QAbstractButton;
class QDialogButtonBox;

namespace ColorPickerLib {
class ColorPicker;
}

namespace VTColorPickerLib {

// Stand-in for the older picker widget until it lands: its current colour
// and the two signals the property window listens to.
class VTColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit VTColorPicker(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    // Makes a colour current and reports it as the main colour.
    void setColor(const VTColor &color);

signals:
    void mainColorChanged(VTColor color, QString name);
    void comparisonColorChanged(VTColor color, QString name);

private:
    VTColor m_color;
};

} // namespace VTColorPickerLib

namespace VTWidgetsLib {

// The filter line edit above the older pickers' colour trees.
class FilterBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit FilterBox(QWidget *parent = nullptr);
};

} // namespace VTWidgetsLib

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

// The older design's window: a list of colours and the older picker.
class ColorPickerWindow : public QWidget
{
    Q_OBJECT
public:
    // Puts a colour into the colour library's project swatches.
    using FavoritesInserter = std::function<void(const VTColor &)>;

    explicit ColorPickerWindow(QWidget *parent = nullptr);

    void setTarget(Effect *target, const QMetaProperty &property);
    void setFavoritesInserter(FavoritesInserter inserter) { m_insertFavorite = std::move(inserter); }
    ColorListPicker *listPicker() const { return m_listPicker; }
    VTColorPickerLib::VTColorPicker *colorPicker() const { return m_colorPicker; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

signals:
    void colorChanged();

public slots:
    void on_colorPicker_mainColorChanged(VTColor color);
    void on_colorPicker_comparisonColorChanged(VTColor color);
    void handleAddToFavorites(VTColor color);
    void handleCustomWashColorChanged(VTColor color);
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    ColorListPicker *m_listPicker = nullptr;
    VTColorPickerLib::VTColorPicker *m_colorPicker = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    Effect *m_target = nullptr;
    QMetaProperty m_targetProperty;
    FavoritesInserter m_insertFavorite;
};
