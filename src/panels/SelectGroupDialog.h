#pragma once

#include <QDialog>
#include <QModelIndex>

#include <memory>
#include <optional>

class Group;
class MapModel;
class QDialogButtonBox;
class QSpacerItem;
class QVBoxLayout;
class TreeViewWidget;

// The group chooser: the map's groups in a light group tree, as the elements
// panel shows them. A click chooses a group (and is announced at once,
// so that the map can show it); OK stays disabled until then; a double
// click chooses and accepts.
class SelectGroupDialog : public QDialog
{
    Q_OBJECT
public:
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        TreeViewWidget *treeViewWidget = nullptr;
        QSpacerItem *spacer = nullptr;
        QDialogButtonBox *buttonBox = nullptr;

        void setupUi(QDialog *dialog);
        void retranslateUi(QDialog *dialog);
    };

    SelectGroupDialog(MapModel *model, QWidget *parent = nullptr);
    ~SelectGroupDialog() override;

    // The group chosen; none before a choice. Every id is a group's,
    // 0 among them: no id stands for no choice.
    std::optional<quint64> getSelectedGroupId() const { return selectedGroupId; }
    // Chooses the uid's row as a click on it does.
    void selectGroup(quint64 groupId);
    const Form *ui() const { return form.get(); }

signals:
    void signalGroupSelected(qulonglong groupID);

public slots:
    void handleGroupSelected(QModelIndex proxyIndex);
    void handleGroupDoubleClicked(QModelIndex proxyIndex);

private:
    void fillGroupTree();
    // The group of a row, or null.
    const Group *groupAt(const QModelIndex &proxyIndex) const;

    std::unique_ptr<Form> form;
    MapModel *model;
    std::optional<quint64> selectedGroupId;
};
