/*
 * Lays out a slider between decorative buttons and passes its value changes on as the widget's own
 * signal. Form builds the tree in one go; the constructor then styles it and connects the slider.
 * Nothing is stored here, so a listener learns the value only from the signal, when it changes.
 */
#include "mapeditor/FreeSelectionSliderWidget.h"

#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/ArrangeWidgetParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QSlider>
#include <QToolButton>

// The widget tree, as a designer form would build it. The three tool
// buttons are decoration at either end of the slider.
struct FreeSelectionSliderWidget::Form
{
    QHBoxLayout *horizontalLayout = nullptr;
    QFrame *freeSelectionWidgetLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QToolButton *toolButton = nullptr;
    QToolButton *toolButton_2 = nullptr;
    QSlider *freeSelectionSlider = nullptr;
    QToolButton *toolButton_3 = nullptr;

    // Child widgets get their parent on construction, while their left-to-right order comes from
    // the addWidget calls at the end.
    void setupUi(QWidget *widget)
    {
        using namespace FreeSelectionSliderLayout;
        namespace Names = FreeSelectionSliderNames;
        widget->setObjectName(Names::Widget);
        widget->resize(Size);
        widget->setWindowTitle(AlignToolbarTexts::WindowTitle);
        horizontalLayout = new QHBoxLayout(widget);
        horizontalLayout->setObjectName(Names::OuterLayout);
        horizontalLayout->setSpacing(Spacing);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);

        freeSelectionWidgetLayout = new QFrame(widget);
        freeSelectionWidgetLayout->setObjectName(Names::Frame);
        freeSelectionWidgetLayout->setFrameShape(QFrame::StyledPanel);
        freeSelectionWidgetLayout->setFrameShadow(QFrame::Raised);
        horizontalLayout_2 = new QHBoxLayout(freeSelectionWidgetLayout);
        horizontalLayout_2->setObjectName(Names::InnerLayout);
        // Only the sides get a margin, so the frame adds no height of its own through the layout.
        horizontalLayout_2->setContentsMargins(SideMargin, 0, SideMargin, 0);

        toolButton = new QToolButton(freeSelectionWidgetLayout);
        toolButton->setObjectName(Names::LeftButton);
        toolButton->setMinimumSize(MinimumButtonSize);
        toolButton_2 = new QToolButton(freeSelectionWidgetLayout);
        toolButton_2->setObjectName(Names::SmallDotButton);
        // Equal minimum and maximum pin this button's size; the other two only have a lower bound.
        toolButton_2->setMinimumSize(SmallDotSize);
        toolButton_2->setMaximumSize(SmallDotSize);
        toolButton_2->setIcon(QIcon(AlignToolbarResources::SmallDot));
        freeSelectionSlider = new QSlider(Qt::Horizontal, freeSelectionWidgetLayout);
        freeSelectionSlider->setObjectName(Names::Slider);
        // The range goes first because setValue clamps to the range in force.
        freeSelectionSlider->setRange(Minimum, Maximum);
        freeSelectionSlider->setValue(Minimum);
        toolButton_3 = new QToolButton(freeSelectionWidgetLayout);
        toolButton_3->setObjectName(Names::BigDotButton);
        toolButton_3->setMinimumSize(MinimumButtonSize);
        toolButton_3->setIcon(QIcon(AlignToolbarResources::BigDot));
        horizontalLayout_2->addWidget(toolButton);
        horizontalLayout_2->addWidget(toolButton_2);
        horizontalLayout_2->addWidget(freeSelectionSlider);
        horizontalLayout_2->addWidget(toolButton_3);
        horizontalLayout->addWidget(freeSelectionWidgetLayout);
    }
};

FreeSelectionSliderWidget::FreeSelectionSliderWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setStyleSheet(arrangeStyleSheet());
    // Connected after setupUi, so setting the start value there sends no signal. Listeners keep
    // their own default until the slider first moves.
    connect(m_form->freeSelectionSlider, &QSlider::valueChanged, this,
            &FreeSelectionSliderWidget::signalSliderValueChanged);
}

// Form is complete only in this source file, so the destructor that deletes it has to be defined
// here.
FreeSelectionSliderWidget::~FreeSelectionSliderWidget() = default;
