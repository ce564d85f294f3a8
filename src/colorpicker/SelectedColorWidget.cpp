/*
 * Shows a colour as a disc with a numeric readout, beside buttons for a fixture preview and for
 * marking a favourite. A new colour arrives through handleSetColor, which refreshes disc and
 * readout and clears the favourite mark; the resolution affects only how the numbers are printed.
 * The buttons just emit signals, and the mark is set only when handleSelectedFavorite is called.
 * The state shared by these methods is the colour, the resolution and the mark.
 */
#include "colorpicker/SelectedColorWidget.h"

#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QFrame>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

SelectedColorWidget::SelectedColorWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // Has to come first, since the lines below use the view, labels and buttons it creates.
    buildForm();

    m_scene = new QGraphicsScene(this);
    m_disc = new QGraphicsEllipseItem(0, 0, CPC::SelectedDiscSize, CPC::SelectedDiscSize);
    m_disc->setPos(0, 0);
    m_disc->setPen(Qt::NoPen);
    m_disc->setBrush(QColor(Qt::black));
    // The scene takes ownership of the disc, and the scene itself is a child of this widget.
    m_scene->addItem(m_disc);
    m_view->setScene(m_scene);
    m_view->setRenderHint(QPainter::Antialiasing);
    // The disc is for display only, so the view passes no mouse or key input on to the scene.
    m_view->setInteractive(false);

    m_fixturePreviewButton->setIcon(QIcon(QLatin1String(CPC::FixturePreviewIcon)));
    m_fixturePreviewButton->setToolTip(QLatin1String(CPC::FixturePreviewToolTip));
    m_fixturePreviewButton->hide();
    m_favoriteButton->setIcon(QIcon(QLatin1String(CPC::FavoriteIcon)));
    m_favoriteButton->setToolTip(QLatin1String(CPC::FavoriteToolTip));
    m_labelName->setText(QLatin1String(CPC::SelectedColorCaption));
    // Fills the readout from the initial colour, so it is not blank before the first
    // handleSetColor.
    updateReadout();

    connect(m_fixturePreviewButton, &QToolButton::clicked, this,
            &SelectedColorWidget::handleFixturePreview);
    connect(m_favoriteButton, &QToolButton::clicked, this, &SelectedColorWidget::handleFavorite);
}

void SelectedColorWidget::buildForm()
{
    QFrame *frame = buildFramedForm(this, QStringLiteral("SelectedColorWidget"),
                                    CPC::SelectedHeaderWidth, CPC::SelectedHeaderHeight,
                                    QStringLiteral("verticalLayout_2"), QStringLiteral("frame"));

    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    row->setContentsMargins(11, 8, 13, 9);

    m_view = new QGraphicsView(frame);
    m_view->setObjectName(QStringLiteral("graphicsViewSelected"));
    m_view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_view->setFixedSize(CPC::SelectedViewSize, CPC::SelectedViewSize);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFrameShadow(QFrame::Plain);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(m_view);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // Created without a parent; addLayout below makes it part of the row, which then owns it.
    auto *labels = new QVBoxLayout();
    labels->setObjectName(QStringLiteral("verticalLayout"));
    labels->setSpacing(3);
    m_labelName = new QLabel(frame);
    m_labelName->setObjectName(QStringLiteral("labelName"));
    m_labelColor = new QLabel(frame);
    m_labelColor->setObjectName(QStringLiteral("labelColor"));
    labels->addWidget(m_labelName);
    labels->addWidget(m_labelColor);
    row->addLayout(labels);
    // The expanding spacer pushes the buttons to the right edge.
    row->addItem(new QSpacerItem(151, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    const QSize buttonSize(CPC::HeaderButtonSize, CPC::HeaderButtonSize);
    m_fixturePreviewButton = new QToolButton(frame);
    m_fixturePreviewButton->setObjectName(QStringLiteral("toolButtonFixturePreview"));
    m_fixturePreviewButton->setFixedSize(buttonSize);
    m_fixturePreviewButton->setIconSize(buttonSize);
    row->addWidget(m_fixturePreviewButton);
    m_favoriteButton = new QToolButton(frame);
    m_favoriteButton->setObjectName(QStringLiteral("toolButtonFavorite"));
    m_favoriteButton->setFixedSize(buttonSize);
    m_favoriteButton->setIconSize(buttonSize);
    row->addWidget(m_favoriteButton);
}

void SelectedColorWidget::updateReadout()
{
    // Zero means 8 bit, matching the data of the resolution box; other values give the 16 bit
    // readout.
    const bool eightBit = m_resolution == 0;
    // Each arg() fills the lowest-numbered marker still left in the template, so the order red,
    // green, blue matters.
    m_labelColor->setText(QString::fromLatin1(CPC::SelectedColorReadout)
                                  .arg(eightBit ? m_color.red8() : m_color.red16())
                                  .arg(eightBit ? m_color.green8() : m_color.green16())
                                  .arg(eightBit ? m_color.blue8() : m_color.blue16()));
}

void SelectedColorWidget::handleSetColor(VTColor color)
{
    m_color = color;
    updateReadout();
    // The disc uses the 8 bit channels at either resolution, and the fixed alpha of 255 keeps it
    // opaque.
    m_disc->setBrush(QColor(color.red8(), color.green8(), color.blue8(), 255));
    m_disc->setVisible(true);
    // The mark belongs to the colour shown before, so it is dropped here, even when the same
    // colour is set again.
    if (m_favoriteSelected) {
        m_favoriteButton->setIcon(QIcon(QLatin1String(CPC::FavoriteIcon)));
        m_favoriteSelected = false;
    }
}

// The stored colour is untouched, so switching back and forth loses no precision.
void SelectedColorWidget::handleSetResolution(int resolution)
{
    m_resolution = resolution;
    updateReadout();
}

// Switches the icon to its marked form, which then lasts until the next handleSetColor.
void SelectedColorWidget::handleSelectedFavorite()
{
    m_favoriteSelected = true;
    m_favoriteButton->setIcon(QIcon(QLatin1String(CPC::FavoriteSelectedIcon)));
}

void SelectedColorWidget::handleFixturePreview()
{
    emit signalFixturePreview();
}

void SelectedColorWidget::handleFavorite()
{
    // Once the colour is marked, further clicks do nothing until a new colour is set. The click
    // does not set the mark itself, so until handleSelectedFavorite runs each click emits again.
    if (!m_favoriteSelected)
        emit signalFavorite(m_color);
}

void SelectedColorWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
