/*
 * Lets the user pick one group from a tree and keeps its id for the caller. A clicked row arrives
 * as a proxy index, which groupAt turns into a group of the map; only then is the choice stored,
 * OK enabled and the signal sent. A double click stores the choice in the same way and closes the
 * dialog as accepted. Choosing from code through selectGroup joins the path of a click.
 */
#include "panels/SelectGroupDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/FormWidgets.h"
#include "panels/GroupTreeFollower.h"
#include "panels/PanelConstants.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

void SelectGroupDialog::Form::setupUi(QDialog *dialog)
{
    using namespace SelectGroupLayout;
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(SelectGroupObjectNames::Dialog));
    dialog->resize(Width, Height);
    dialog->setMinimumWidth(Width);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QLatin1String(SelectGroupObjectNames::Layout));
    treeViewWidget = new TreeViewWidget(dialog);
    treeViewWidget->setObjectName(QLatin1String(SelectGroupObjectNames::Tree));
    treeViewWidget->setMinimumSize(TreeMinimumSide, TreeMinimumSide);
    verticalLayout->addWidget(treeViewWidget);
    // A fixed gap: the tree takes the height the dialog is given.
    spacer = new QSpacerItem(SpacerWidth, SpacerHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The layout takes ownership of the spacer; the form's pointer only refers to it.
    verticalLayout->addItem(spacer);
    buttonBox = FormWidgets::okCancelButtons(dialog, SelectGroupObjectNames::Buttons);
    verticalLayout->addWidget(buttonBox);
    retranslateUi(dialog);
}

void SelectGroupDialog::Form::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("SelectGroupDialog", SelectGroupTexts::DefaultTitle));
}

SelectGroupDialog::SelectGroupDialog(MapModel *model, QWidget *parent)
    : QDialog(parent)
    , form(std::make_unique<Form>())
    , model(model)
{
    // Creates the tree and the buttons, so it must run before anything below reaches into the
    // form.
    form->setupUi(this);
    setWindowFlags(DialogWindowFlags);
    setWindowTitle(tr(SelectGroupTexts::DefaultTitle));
    TreeViewWidget *tree = form->treeViewWidget;
    tree->useLightTheme();
    tree->removeLeftIndent();
    tree->setSingleSelection(true);
    // Nothing is chosen yet; handleGroupSelected enables the button again.
    form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(tree, &TreeViewWidget::signalTreeItemClicked, this, &SelectGroupDialog::handleGroupSelected);
    connect(tree, &TreeViewWidget::signalTreeItemDblClicked, this,
            &SelectGroupDialog::handleGroupDoubleClicked);
    fillGroupTree();
}

SelectGroupDialog::~SelectGroupDialog() = default;

void SelectGroupDialog::fillGroupTree()
{
    // The tree of the elements panel, worked out from the map alone; it
    // follows the map while the chooser is open.
    auto *follower = new GroupTreeFollower(form->treeViewWidget, this);
    follower->setMapModel(model);
    // The follower needs its map before this first update. It is a child of the dialog and goes
    // away with it.
    follower->update();
}

const Group *SelectGroupDialog::groupAt(const QModelIndex &proxyIndex) const
{
    // No row names no group, not the group whose id is 0.
    if (!proxyIndex.isValid())
        return nullptr;
    // The views hand over indexes of the filter proxy, while the items live in the model beneath
    // it. The index must be mapped before the item lookup, as row numbers can differ between the
    // two.
    TreeViewWidget *tree = form->treeViewWidget;
    const QModelIndex source = tree->getProxyModel()->mapToSource(proxyIndex);
    const quint64 uid = tree->getModel()->itemFromIndex(source)->uid();
    // Without a map the answer is null, and both handlers then leave the present choice alone.
    return model ? model->getGroup(uid) : nullptr;
}

void SelectGroupDialog::handleGroupSelected(QModelIndex proxyIndex)
{
    // A row without a group changes nothing: after a click on group 5, a click on such a row keeps
    // 5 chosen and OK enabled.
    const Group *group = groupAt(proxyIndex);
    if (!group)
        return;
    form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    selectedGroupId = group->uid();
    // Sent last, so a listener that asks for the selected id already gets the new one.
    emit signalGroupSelected(group->uid());
}

void SelectGroupDialog::handleGroupDoubleClicked(QModelIndex proxyIndex)
{
    const Group *group = groupAt(proxyIndex);
    if (!group)
        return;
    // Stored before accept, because the caller may read the id as soon as the dialog finishes.
    // This path sends no signalGroupSelected.
    selectedGroupId = group->uid();
    accept();
}

void SelectGroupDialog::selectGroup(quint64 groupId)
{
    TreeViewWidget *tree = form->treeViewWidget;
    // A row that the proxy filters out has no proxy index, and the choice then stays as it was.
    const QModelIndex proxyIndex = tree->getProxyModel()->mapFromSource(tree->getModel()->findIndexByUid(groupId));
    if (!proxyIndex.isValid())
        return;
    tree->getTreeView()->selectionModel()->select(proxyIndex, QItemSelectionModel::ClearAndSelect
                                                                     | QItemSelectionModel::Rows);
    // Selecting through the selection model is no click, so the handler is called directly to
    // store and announce the choice.
    handleGroupSelected(proxyIndex);
}
