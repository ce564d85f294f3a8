#include "panels/SelectGroupDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/PanelConstants.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SelectGroupDialog::SelectGroupDialog(MapModel *model, QWidget *parent)
    : QDialog(parent, DialogWindowFlags)
    , m_groups(new QListWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("SelectGroupDialog"));
    setModal(true);
    setWindowTitle(tr(SelectGroupTexts::DefaultTitle));
    QList<const Group *> groups;
    if (model) {
        const auto all = model->groups();
        for (const Group *group : all)
            groups.append(group);
    }
    std::sort(groups.begin(), groups.end(), [](const Group *a, const Group *b) {
        return a->getName().localeAwareCompare(b->getName()) < 0;
    });
    for (const Group *group : std::as_const(groups)) {
        auto *item = new QListWidgetItem(group->getName(), m_groups);
        item->setData(Qt::UserRole, QVariant::fromValue(group->uid()));
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_groups);
    layout->addWidget(m_buttons);
    connect(m_groups, &QListWidget::currentRowChanged, this, &SelectGroupDialog::handleRowChanged);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SelectGroupDialog::selectGroup(quint64 groupId)
{
    for (int row = 0; row < m_groups->count(); ++row) {
        if (m_groups->item(row)->data(Qt::UserRole).toULongLong() == groupId)
            m_groups->setCurrentRow(row);
    }
}

void SelectGroupDialog::handleRowChanged(int row)
{
    QListWidgetItem *item = m_groups->item(row);
    m_selectedGroupId = item ? item->data(Qt::UserRole).toULongLong() : 0;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(item != nullptr);
    if (item)
        emit signalGroupSelected(m_selectedGroupId);
}
