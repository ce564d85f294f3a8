#pragma once

#include "color/VTColor.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

// Registers the picker's images again; start-up calls it once before any
// picker exists. Returns 1.
int initColorPickerResources();

namespace ColorPickerLib {

class ChannelControlWidget;
class ColorControlWidget;
class FavoritesWidget;
class FixturePreviewPanel;

// The strip across the top of the picker: the page caption and three
// page buttons.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);

    void reset();

    QLabel *titleLabel() const { return m_title; }
    QToolButton *button(int page) const;

signals:
    void signalChangePage(int index);

public slots:
    void handleControlButtonClicked(QAbstractButton *button);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QButtonGroup *m_buttons = nullptr;
};

// The live colour picker: three pages around one current colour, and the
// fixture preview window beside it.
class ColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *parent = nullptr);
    ~ColorPicker() override;

    void setColor(VTColor color);
    VTColor color() const { return m_color; }
    void setFixtureTypes(const QList<int> &profileIds);
    void reset();

    TitleBar *titleBar() const { return m_titleBar; }
    QStackedWidget *stack() const { return m_stack; }
    ColorControlWidget *colorControlPage() const { return m_colorControl; }
    ChannelControlWidget *channelControlPage() const { return m_channelControl; }
    FavoritesWidget *favoritesPage() const { return m_favorites; }
    FixturePreviewPanel *previewPanel() const;

signals:
    void signalSetColor(VTColor color);
    void signalAddFavorite(VTColor color);
    void signalSelectedFavorite();

public slots:
    void handleChangePage(int pageID);
    void handleSelectedColor(VTColor color);
    void handleSelectedFavoriteColor(VTColor color);
    void handleFixturePreview();
    void handleFavorite(VTColor color);
    void handleSetColorData(double red, double green, double blue, double amber, double white);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VTColor m_color;
    TitleBar *m_titleBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    ColorControlWidget *m_colorControl = nullptr;
    ChannelControlWidget *m_channelControl = nullptr;
    FavoritesWidget *m_favorites = nullptr;
    // Owned by the picker's parent while it has one, which may delete it
    // first (the picker moved into a page of that parent that scrolls).
    QPointer<FixturePreviewPanel> m_preview;
};

} // namespace ColorPickerLib
