/*
 * Fills a combo box with profile names, each item holding an id as its user data, and passes a
 * user's choice on as that id through selectedProfile.
 */
#include "colorpicker_legacy/ProfileSelector.h"

#include "color/FixtureProfileInfoTable.h"

#include <QHash>
#include <QStringList>

namespace VTColorPickerLib {

ProfileSelector::ProfileSelector(QWidget *parent, QList<int> ids, bool popup)
    : QComboBox(parent), m_popup(popup)
{
    if (ids.isEmpty())
        ids = FixtureProfileInfoTable::instance()->profileIds(true);
    // This policy covers only text typed into an editable box; fillProfiles() sorts the names
    // itself because addItem() appends.
    setInsertPolicy(QComboBox::InsertAlphabetically);
    fillProfiles(ids);
    // Qt emits activated only for a user's choice, so setProfile() stays silent.
    connect(this, SIGNAL(activated(int)), this, SLOT(handleIndexChanged(int)));
    // Connected after filling, because adding the first item changes the index and would call
    // close().
    if (m_popup)
        connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(close()));
}

void ProfileSelector::fillProfiles(const QList<int> &ids)
{
    clear();
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    QStringList names;
    QHash<QString, int> idOfName;
    names.reserve(ids.size());
    for (int id : ids) {
        const QString name = table->profileName(id);
        names << name;
        // A name met again names the later id; both items stay.
        idOfName.insert(name, id);
    }
    names.sort(Qt::CaseSensitive);
    for (const QString &name : std::as_const(names))
        addItem(name, idOfName.value(name));
}

int ProfileSelector::profile() const
{
    // An empty box gives 0, from an invalid QVariant.
    return currentData(Qt::UserRole).toInt();
}

void ProfileSelector::setProfile(int id)
{
    const int index = findData(id, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        setCurrentIndex(index);
}

void ProfileSelector::handleIndexChanged(int)
{
    emit selectedProfile(profile());
}

void ProfileSelector::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    if (m_popup)
        showPopup();
}

} // namespace VTColorPickerLib
