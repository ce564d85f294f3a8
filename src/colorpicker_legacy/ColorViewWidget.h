#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/ColorDragAndDrop.h"
#include "colorpicker_legacy/PickerSeams.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

class QMenu;

namespace VTColorPickerLib {

// A swatch of one colour over a transparency checkerboard, with the
// colour's key in the colour library. It takes colours dropped on it that
// suit the page it serves, starts colour drags, offers "Add to Project
// Swatches" (and "Reset") in its context menu and reports clicks.
class ColorViewWidget : public QWidget
{
    Q_OBJECT
public:
    using MenuRunner = VTColorPickerLib::MenuRunner;

    Q_INVOKABLE explicit ColorViewWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    QString uid() const { return m_uid; }
    // Stores the colour converted for the mode, and the key when the colour
    // library knows it; emits nothing.
    void setColor(const VTColor &color, const QString &uid);
    int colorMode() const { return m_colorMode; }
    void setColorMode(int mode);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setMainView(bool mainView) { m_mainView = mainView; }
    bool isMainView() const { return m_mainView; }
    // The colour's own text becomes its key (an explicit colour).
    void setOpacity(int alpha);

    // The default colour of a mode: the default white on the white page,
    // else the default colour.
    static VTColor defaultColor(int mode);
    // Whether a colour may be dropped on a swatch of the mode.
    static bool suitsMode(const VTColor &color, int mode);
    // The colour as a swatch of the mode stores it.
    static VTColor convertedForMode(const VTColor &color, int mode);
    // The colour the swatch paints.
    QColor displayColor() const;

    void setDragStarter(ColorDragStarter starter) { m_dragStarter = std::move(starter); }
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

signals:
    void colorChanged(VTColor color, QString uid);
    void selected();
    void addToFavorites(VTColor color);
    void copyToMainColor(VTColor color, QString uid);
    void openInRGBPicker(VTColor color, QString uid);
    void openInWhitePicker(VTColor color, QString uid);

public slots:
    void onAddToFavorites();
    void onCopyToMainColor();
    void onReset();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void store(const VTColor &color, const QString &uid);
    // The key a drag carries: uid and colour text, or the text alone.
    QString dragKey() const;

    VTColor m_color;
    QString m_uid;
    int m_colorMode;
    bool m_selected = false;
    bool m_mainView = false;
    QPoint m_dragStartPosition;
    Qt::MouseButtons m_pressButtons = Qt::NoButton;
    QImage m_background;
    ColorDragStarter m_dragStarter = defaultColorDragStarter();
    MenuRunner m_menuRunner;
};

} // namespace VTColorPickerLib
