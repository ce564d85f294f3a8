/*
 * Builds the controls of the background balloon and turns their use into signals about the image,
 * its scaling, its opacity and the colour. The form struct creates the widget tree; the
 * constructor then fills in the starting state and only afterwards connects the controls, so
 * setting up sends nothing out. Some handlers are connected explicitly, while the on_ slots are
 * found through object names. Handlers that set a control rely on its change signal to pass the
 * new value on. The chosen colour is kept as text, which feeds the swatch, the colour dialog and
 * the outgoing signal.
 */
#include "mapeditor/BackgroundToolTipBodyWidget.h"

#include "color/VTColor.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapViewNavigationConstants.h"
#include "panels/ColorPickerDialog.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

// The body's widget tree, built in code.
struct BackgroundToolTipBodyForm
{
    // These pointers own nothing: widgets and layouts end up in the body's Qt object tree, which
    // deletes them.
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *backgroundImageLabel = nullptr;
    QToolButton *closeButton = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QFrame *backgroundImageFrame = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *imageNameLabel = nullptr;
    QToolButton *removeBackgroundToolButton = nullptr;
    QPushButton *browseBackgroundImagePushButton = nullptr;
    QComboBox *scalingComboBox = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QToolButton *opacityMinToolButton = nullptr;
    QSlider *opacityHorizontalSlider = nullptr;
    QToolButton *opacityMaxToolButton = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QLabel *backGroundColorLabel = nullptr;
    QToolButton *colorPickerToolButton = nullptr;

    // Has to run once before any other use of the form, as the pointers are null until then.
    void setupUi(QWidget *body);
    void retranslateUi(QWidget *body);
};

namespace {

// The name serves the style sheet and also connectSlotsByName, which looks for a slot called on_,
// the name, then the signal.
QToolButton *iconButton(QWidget *parent, QLatin1String name, QLatin1String icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    return button;
}

// The layout starts without a parent; the caller must hand it to addLayout or setLayout, which
// takes ownership.
QHBoxLayout *row(const char *name, int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    return layout;
}

// Equal to the class name, so that these lookups and the widget's own tr() calls share one
// translation context.
const char *const Context = "BackgroundToolTipBodyWidget";

} // namespace

void BackgroundToolTipBodyForm::setupUi(QWidget *body)
{
    using namespace BalloonLayout;
    using namespace BalloonNames;
    const QSize smallIcon(SmallIconSide, SmallIconSide);
    body->setObjectName(Body);

    verticalLayout_2 = new QVBoxLayout(body);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(10);
    verticalLayout_2->setContentsMargins(10, 8, 8, 0);

    horizontalLayout = row("horizontalLayout", 0);
    backgroundImageLabel = new QLabel(body);
    backgroundImageLabel->setObjectName(QStringLiteral("backgroundImageLabel"));
    horizontalLayout->addWidget(backgroundImageLabel);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    closeButton = iconButton(body, Close, BalloonIcons::Close);
    closeButton->setIconSize(smallIcon);
    horizontalLayout->addWidget(closeButton);
    verticalLayout_2->addLayout(horizontalLayout);

    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(10);
    // A margin of -1 leaves that side to Qt's default.
    verticalLayout->setContentsMargins(6, -1, 9, 10);

    horizontalLayout_2 = row("horizontalLayout_2", 8);
    backgroundImageFrame = new QFrame(body);
    backgroundImageFrame->setObjectName(ImageFrame);
    backgroundImageFrame->setFixedSize(ImageFrameWidth, RowHeight);
    horizontalLayout_3 = row("horizontalLayout_3", 0);
    horizontalLayout_3->setContentsMargins(6, 0, 6, 0);
    backgroundImageFrame->setLayout(horizontalLayout_3);
    imageNameLabel = new QLabel(backgroundImageFrame);
    imageNameLabel->setObjectName(ImageName);
    imageNameLabel->setMinimumHeight(16);
    // Without this, a file name that looks like HTML would be rendered as rich text instead of
    // shown as it is.
    imageNameLabel->setTextFormat(Qt::PlainText);
    horizontalLayout_3->addWidget(imageNameLabel);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    removeBackgroundToolButton = iconButton(backgroundImageFrame, Remove, BalloonIcons::Remove);
    removeBackgroundToolButton->setIconSize(smallIcon);
    horizontalLayout_3->addWidget(removeBackgroundToolButton);
    horizontalLayout_2->addWidget(backgroundImageFrame, 0, Qt::AlignVCenter);
    browseBackgroundImagePushButton = new QPushButton(body);
    browseBackgroundImagePushButton->setObjectName(BalloonNames::Browse);
    browseBackgroundImagePushButton->setMinimumSize(BrowseMinWidth, RowHeight);
    browseBackgroundImagePushButton->setMaximumHeight(RowHeight);
    horizontalLayout_2->addWidget(browseBackgroundImagePushButton);
    verticalLayout->addLayout(horizontalLayout_2, 1);

    scalingComboBox = new QComboBox(body);
    scalingComboBox->setObjectName(Scaling);
    // Being editable gives the box a line edit; the constructor makes that read-only and uses it
    // for the placeholder text.
    scalingComboBox->setEditable(true);
    scalingComboBox->setMinimumHeight(RowHeight);
    verticalLayout->addWidget(scalingComboBox, 1);

    horizontalLayout_4 = row("horizontalLayout_4", 9);
    horizontalLayout_4->setContentsMargins(0, -1, -1, 0);
    opacityMinToolButton = iconButton(body, BalloonNames::OpacityMin, BalloonIcons::OpacityMin);
    horizontalLayout_4->addWidget(opacityMinToolButton);
    opacityHorizontalSlider = new QSlider(Qt::Horizontal, body);
    opacityHorizontalSlider->setObjectName(OpacitySlider);
    // Setting the range may move the slider's value, but nothing is connected yet, so no opacity
    // is sent.
    opacityHorizontalSlider->setRange(MinOpacity, MaxOpacity);
    horizontalLayout_4->addWidget(opacityHorizontalSlider);
    opacityMaxToolButton = iconButton(body, BalloonNames::OpacityMax, BalloonIcons::OpacityMax);
    horizontalLayout_4->addWidget(opacityMaxToolButton);
    verticalLayout->addLayout(horizontalLayout_4, 1);

    horizontalLayout_5 = row("horizontalLayout_5", 10);
    backGroundColorLabel = new QLabel(body);
    backGroundColorLabel->setObjectName(QStringLiteral("backGroundColorLabel"));
    horizontalLayout_5->addWidget(backGroundColorLabel);
    colorPickerToolButton = new QToolButton(body);
    colorPickerToolButton->setObjectName(Swatch);
    colorPickerToolButton->setFixedSize(SwatchSide, SwatchSide);
    horizontalLayout_5->addWidget(colorPickerToolButton);
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_5, 1);

    verticalLayout_2->addLayout(verticalLayout);
    retranslateUi(body);
}

// Covers the fixed captions only. The file prompt, the scaling choices and the placeholder are set
// in the constructor, so another call here doesn't translate them again.
void BackgroundToolTipBodyForm::retranslateUi(QWidget *body)
{
    using namespace BalloonTexts;
    body->setWindowTitle(QCoreApplication::translate(Context, WindowTitle));
    backgroundImageLabel->setText(QCoreApplication::translate(Context, Title));
    browseBackgroundImagePushButton->setText(QCoreApplication::translate(Context, Browse));
    backGroundColorLabel->setText(QCoreApplication::translate(Context, BackgroundColor));
}

BackgroundToolTipBodyWidget::BackgroundToolTipBodyWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new BackgroundToolTipBodyForm)
    , m_backgroundColor(BalloonTexts::StartColour)
    , m_runColorDialog([](ColorPickerDialog &dialog) { return dialog.exec(); })
{
    using namespace BalloonTexts;
    ui->setupUi(this);
    setGeometry(0, 0, BalloonLayout::Width, BalloonLayout::BodyHeight);
    setMinimumSize(BalloonLayout::Width, BalloonLayout::BodyHeight);
    setMaximumSize(BalloonLayout::Width, BalloonLayout::BodyHeight);

    ui->imageNameLabel->setText(tr(ChooseFile));
    ui->removeBackgroundToolButton->hide();
    // The position of an item is the number sent out as the scaling option, so the order has to
    // agree with the BackgroundImage constants.
    ui->scalingComboBox->addItem(tr(Fill));
    ui->scalingComboBox->addItem(tr(ActualSize));
    ui->scalingComboBox->lineEdit()->setReadOnly(true);
    ui->scalingComboBox->lineEdit()->setPlaceholderText(tr(ScalingPlaceholder));
    // Adding the first item to an empty box selects it, so the selection is taken back here to let
    // the placeholder show. This comes before the connection below, or it would go out as a
    // choice.
    ui->scalingComboBox->setCurrentIndex(BackgroundImage::NoScaling);
    showColor();

    connect(ui->closeButton, &QToolButton::clicked, this,
            &BackgroundToolTipBodyWidget::signalCloseBackgroundToolTip);
    connect(ui->browseBackgroundImagePushButton, &QPushButton::clicked, this,
            &BackgroundToolTipBodyWidget::handleBrowseBackgroundImagePushButtonClicked);
    // Every change of the index is a choice to pass on, also one made here.
    connect(ui->scalingComboBox, &QComboBox::currentIndexChanged, this,
            &BackgroundToolTipBodyWidget::signalScalingBackgroundImageOptionChanged);
    // A direct connection runs the handler inside setValue, so the opacity has been sent by the
    // time setValue returns.
    connect(ui->opacityHorizontalSlider, &QSlider::valueChanged, this,
            &BackgroundToolTipBodyWidget::handleBackgroundImageOpacityChanged, Qt::DirectConnection);
    // Connects the on_ slots, which have no connect call of their own. It needs the finished
    // widget tree, and a renamed button or slot still compiles but no longer reacts.
    QMetaObject::connectSlotsByName(this);
}

BackgroundToolTipBodyWidget::~BackgroundToolTipBodyWidget()
{
    // Frees the struct alone; the widgets go with the body in QWidget's destructor.
    delete ui;
}

void BackgroundToolTipBodyWidget::setColorDialogRunner(ColorDialogRunner runner)
{
    // The runner decides how the colour dialog is run; its result is compared with
    // QDialog::Accepted.
    m_runColorDialog = std::move(runner);
}

void BackgroundToolTipBodyWidget::setBackgroundImageName(QString backgroundImageName)
{
    // An empty name means no image: the prompt returns and the remove button goes. Scaling and
    // opacity stay as they are, unlike when the user removes the image.
    const bool none = backgroundImageName.isEmpty();
    ui->imageNameLabel->setText(none ? tr(BalloonTexts::ChooseFile) : backgroundImageName);
    ui->removeBackgroundToolButton->setHidden(none);
}

int BackgroundToolTipBodyWidget::scalingIndex() const
{
    return ui->scalingComboBox->currentIndex();
}

void BackgroundToolTipBodyWidget::setScalingIndex(int index)
{
    // A new index is sent out just like a user's choice; setting the index already shown sends
    // nothing.
    ui->scalingComboBox->setCurrentIndex(index);
}

void BackgroundToolTipBodyWidget::handleBrowseBackgroundImagePushButtonClicked()
{
    // The main window's file dialog runs inside this emission; the scaling
    // and opacity defaults follow whether or not a file was chosen.
    emit signalBrowseBackgroundImagePushButtonClicked();
    // Only a box without a choice is set to Fill, so an earlier choice of the user is kept.
    if (ui->scalingComboBox->currentIndex() == BackgroundImage::NoScaling)
        ui->scalingComboBox->setCurrentIndex(BackgroundImage::Fill);
    // Goes out through valueChanged, so a slider already at its maximum sends no opacity here.
    ui->opacityHorizontalSlider->setValue(ui->opacityHorizontalSlider->maximum());
}

void BackgroundToolTipBodyWidget::handleBackgroundImageOpacityChanged(int opacity)
{
    ui->opacityHorizontalSlider->setToolTip(QString::number(opacity));
    emitOpacity(opacity);
}

// The opacity is computed in single precision, as the scene has always
// received it.
void BackgroundToolTipBodyWidget::emitOpacity(int value)
{
    // A value of 25 gives 0.25 exactly, but 70 gives about 0.69999999, so receivers shouldn't
    // compare the result with 0.7 for equality.
    emit signalBackgroundImageOpacityChanged(double(float(value) / 100.0f));
}

void BackgroundToolTipBodyWidget::on_opacityMinToolButton_clicked()
{
    ui->opacityHorizontalSlider->setValue(BalloonLayout::MinOpacity);
    // setValue reports only a change, so this makes a click count even when the slider is already
    // at the end. If the slider does move, the same opacity is sent twice.
    emitOpacity(BalloonLayout::MinOpacity);
}

void BackgroundToolTipBodyWidget::on_opacityMaxToolButton_clicked()
{
    ui->opacityHorizontalSlider->setValue(BalloonLayout::MaxOpacity);
    // Sent for the same reason as in the handler for the minimum.
    emitOpacity(BalloonLayout::MaxOpacity);
}

void BackgroundToolTipBodyWidget::on_removeBackgroundToolButton_clicked()
{
    ui->imageNameLabel->setText(tr(BalloonTexts::ChooseFile));
    ui->removeBackgroundToolButton->hide();
    // If a scaling was chosen, this first sends the change to no choice, so receivers hear of the
    // scaling before the removal. The opacity slider keeps its value.
    ui->scalingComboBox->setCurrentIndex(BackgroundImage::NoScaling);
    emit signalRemoveBackgroundImage();
}

void BackgroundToolTipBodyWidget::on_colorPickerToolButton_pressed()
{
    const VTColor current(QColor::fromString(m_backgroundColor));
    // Lives on the stack, so it is gone when this slot returns; the runner must therefore finish
    // with it before returning.
    ColorPickerDialog dialog(parentWidget());
    dialog.setColor(current);
    // The dialog's bottom edge sits level with the body's bottom-right
    // corner, just right of it.
    const QPoint corner = mapToGlobal(geometry().bottomRight());
    // geometry() is relative to the parent while mapToGlobal expects the body's own coordinates;
    // the two agree because the body sits at (0, 0) in the balloon. With the corner at y = 600 and
    // a dialog 400 high, the dialog's top goes to y = 200.
    dialog.move(corner.x() + BalloonLayout::ColorDialogGap, corner.y() - dialog.height());
    if (m_runColorDialog(dialog) != QDialog::Accepted)
        return;
    // Reached only on acceptance; after a cancel the colour and swatch stay and nothing is sent.
    // The text must stay readable for QColor::fromString, which parses it when the dialog is next
    // opened.
    m_backgroundColor = dialog.getColor().rgbName8();
    showColor();
    emit signalBackgroundColorChanged(m_backgroundColor);
}

void BackgroundToolTipBodyWidget::showColor()
{
    // Replaces the swatch's whole style sheet, with the colour text put into the template's
    // placeholder, so any other styling of the button has to be part of that template.
    ui->colorPickerToolButton->setStyleSheet(QString(BalloonTexts::SwatchStyle).arg(m_backgroundColor));
}
