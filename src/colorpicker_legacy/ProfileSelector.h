#pragma once

#include "color/ColorUtils.h"

#include <QComboBox>
#include <QList>

namespace VTColorPickerLib {

// A combo box of fixture colour profiles by name, sorted case-sensitively,
// each item carrying its profile id. In popup mode it opens its list when
// shown and closes itself after a choice.
class ProfileSelector : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int profile READ profile WRITE setProfile)
public:
    // An empty id list means every profile.
    Q_INVOKABLE explicit ProfileSelector(QWidget *parent = nullptr, QList<int> ids = {},
                                         bool popup = false);

    // The current item's profile id.
    int profile() const;
    // Selects the first item of the id; an unknown id changes nothing.
    // Reports nothing.
    void setProfile(int id);
    bool isPopup() const { return m_popup; }

signals:
    void selectedProfile(ColorUtils::HuelockProfileID profile);

public slots:
    void handleIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillProfiles(const QList<int> &ids);

    bool m_popup;
};

} // namespace VTColorPickerLib
