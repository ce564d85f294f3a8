/*
 * Builds the widget scaffolding that picker pages and forms share, so that they only add their own
 * controls. A page first gets its scroll area and contents layout; panel frames are then appended
 * to that contents layout, and the page fills the vertical layout returned for each of them. Two
 * more helpers fill combo boxes. What is built here ends up owned by Qt parents, so the returned
 * pointers are borrowed.
 */
#include "colorpicker/PickerPageLayout.h"

#include "colorpicker/ColorPickerConstants.h"

#include <QComboBox>
#include <QFrame>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

ScrollingPage buildScrollingPage(QWidget *page, const QString &objectName)
{
    page->setObjectName(objectName);
    page->resize(CPC::PageWidth, CPC::PageHeight);
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    page->setWindowTitle(QLatin1String(CPC::FormTitle));

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayoutWidget"));
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    ScrollingPage result;
    result.scrollArea = new QScrollArea(page);
    result.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    result.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    result.scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    // The contents follow the viewport's size, so the geometry set below is only a starting size,
    // while the minimum width keeps holding.
    result.scrollArea->setWidgetResizable(true);
    result.scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageLayout->addWidget(result.scrollArea);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    result.contents = new QWidget();
    result.contents->setObjectName(QStringLiteral("scrollAreaTabContents"));
    result.contents->setGeometry(0, 0, CPC::PageContentsWidth, CPC::PageContentsHeight);
    result.contents->setMinimumWidth(CPC::PageContentsMinimumWidth);
    result.contentsLayout = new QVBoxLayout(result.contents);
    result.contentsLayout->setObjectName(QStringLiteral("verticalLayoutScrollArea"));
    result.contentsLayout->setSpacing(8);
    result.contentsLayout->setContentsMargins(0, 0, 0, 0);
    result.scrollArea->setWidget(result.contents);
    return result;
}

QVBoxLayout *addPanelFrame(QWidget *parent, QVBoxLayout *into, const QString &frameName,
                           const QString &layoutName, int spacing, const QMargins &margins)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(frameName);
    frame->setFrameShape(QFrame::StyledPanel);
    into->addWidget(frame);
    // Widgets added to this layout become children of the frame, whatever parent they were created
    // with.
    auto *layout = new QVBoxLayout(frame);
    layout->setObjectName(layoutName);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

QFrame *buildFramedForm(QWidget *form, const QString &objectName, int width, int height,
                        const QString &layoutName, const QString &frameName)
{
    form->setObjectName(objectName);
    form->resize(width, height);
    form->setWindowTitle(QLatin1String(CPC::FormTitle));
    auto *outer = new QVBoxLayout(form);
    outer->setObjectName(layoutName);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(form);
    frame->setObjectName(frameName);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    outer->addWidget(frame);
    return frame;
}

void insertPromptItem(QComboBox *box, const QString &text)
{
    // Existing entries move down by one: two choices at 0 and 1 end up at 1 and 2.
    box->insertItem(0, text);
    // A combo box has a QStandardItemModel by default; with another kind of model the cast gives
    // null and the prompt stays selectable.
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model()))
        model->item(0)->setEnabled(false);
}

void fillResolutionBox(QComboBox *box)
{
    box->addItem(QLatin1String(CPC::Resolution8BitText), CPC::Resolution8Bit);
    box->addItem(QLatin1String(CPC::Resolution16BitText), CPC::Resolution16Bit);
}

} // namespace ColorPickerLib
