/*
 * Builds a one-line sort bar and turns its clicks into two signals, one for the sort order and one
 * for the sort role. A click on the box passes through onSortOrderChanged, a choice in the menu
 * through onSortName. The bar sorts nothing itself, so a receiver has to act on the signals. The
 * result count travels the other way, pushed in through setResultCount.
 */
#include "panels/SortWidget.h"

#include "panels/TreeViewConstants.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

using namespace TreeViewLayout;

using TreeViewTexts::text;

SortWidget::SortWidget(QWidget *parent)
    : QWidget(parent)
{
    // Must come first, as the lines below use the children it creates. It also checks the box
    // before the connection exists, so construction emits no order signal and a receiver has to
    // start out ascending on its own.
    setupUi();
    m_sortOrderCheckBox->setToolTip(text(TreeViewTexts::SortAscending));
    connect(m_sortOrderCheckBox, &QCheckBox::stateChanged, this, &SortWidget::onSortOrderChanged);
    m_menu = new QMenu(this);
    m_nameAction = new QAction(text(TreeViewTexts::SortName), this);
    m_menu->addAction(m_nameAction);
    m_sortMenuButton->setMenu(m_menu);
    // Set after setupUi, whose call to retranslateUi blanks the button's text.
    m_sortMenuButton->setText(text(TreeViewTexts::SortBy));
    m_menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    m_currentSortName = text(TreeViewTexts::SortName);
    connect(m_nameAction, &QAction::triggered, this, &SortWidget::onSortName);
}

void SortWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QLatin1String(TreeViewObjectNames::SortFrame));
    resize(SortFrameWidth, SortFrameHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(SortFrameHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QLatin1String(TreeViewObjectNames::SortLayout));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, SortRightMargin, 0);
    m_sortOrderCheckBox = new QCheckBox(this);
    m_sortOrderCheckBox->setObjectName(QLatin1String(TreeViewObjectNames::SortOrderCheckBox));
    m_sortOrderCheckBox->setFixedSize(SortCheckBoxSize, SortCheckBoxSize);
    m_sortOrderCheckBox->setChecked(true);
    m_layout->addWidget(m_sortOrderCheckBox);
    m_layout->addItem(new QSpacerItem(SortSpacerWidth, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_sortMenuButton = new QPushButton(this);
    m_sortMenuButton->setObjectName(QLatin1String(TreeViewObjectNames::SortMenuButton));
    m_sortMenuButton->setMinimumWidth(SortButtonMinWidth);
    m_layout->addWidget(m_sortMenuButton);
    // This spacer takes up the spare width and so pushes the result label to the right edge.
    m_layout->addItem(new QSpacerItem(1, SpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_resultsLabel = new QLabel(this);
    m_resultsLabel->setObjectName(QLatin1String(TreeViewObjectNames::SearchResultsLabel));
    m_resultsLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout->addWidget(m_resultsLabel);
    retranslateUi();
}

void SortWidget::retranslateUi()
{
    setWindowTitle(text(TreeViewTexts::FormTitle));
    m_sortOrderCheckBox->setText(QString());
    m_sortMenuButton->setText(QString());
    m_resultsLabel->setText(QString());
}

void SortWidget::onSortName()
{
    // Stored before the signal goes out, so that a receiver asking for currentSortName() gets the
    // caption of the new key.
    m_currentSortName = text(TreeViewTexts::SortName);
    emit signalSortRoleChanged(Qt::DisplayRole);
}

void SortWidget::onSortOrderChanged(int ascending)
{
    m_sortOrderCheckBox->setToolTip(text(ascending == Qt::Checked ? TreeViewTexts::SortAscending
                                                                  : TreeViewTexts::SortDescending));
    emit signalSortOrderChanged(ascending);
}

void SortWidget::resetSortWidget()
{
    m_sortOrderCheckBox->setToolTip(text(TreeViewTexts::SortAscending));
    m_sortOrderCheckBox->setChecked(true);
    // A box that is already checked emits nothing on setChecked(true), so the signal is sent by
    // hand. From an unchecked box onSortOrderChanged has already sent it, and receivers get the
    // value 2 twice.
    emit signalSortOrderChanged(Qt::Checked);
}

void SortWidget::setResultCount(int count)
{
    if (count < 0) {
        m_resultsLabel->clear();
    } else if (count == 0) {
        m_resultsLabel->setText(text(TreeViewTexts::NoResults));
    } else {
        // Each arg() fills the lowest-numbered marker left, so the count has to go in before the
        // word: 1 gives "1 result", 12 gives "12 results".
        m_resultsLabel->setText(QString::fromLatin1(TreeViewTexts::ResultCount)
                                        .arg(count)
                                        .arg(text(count == 1 ? TreeViewTexts::Result : TreeViewTexts::Results)));
    }
}
