#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class FixtureProfile;

// Catalogue record of one fixture profile id.
class FixtureProfileInfo
{
public:
    FixtureProfileInfo(const QString &name, int colorType, int dimmingCurve,
                       const QList<int> &inputModes, int defaultInputMode,
                       int secondInputMode);

    QString name() const { return m_name; }
    // Variant 0 of this id in the profile database (not owned).
    FixtureProfile *profile() const { return m_profile; }
    void setProfile(FixtureProfile *profile) { m_profile = profile; }
    int colorType() const { return m_colorType; }
    // 0 none, 1 fourth-order, 2 seventh-order LED dimming polynomial.
    int dimmingCurveId() const { return m_dimmingCurve; }
    QList<int> inputModes() const { return m_inputModes; }
    QPair<int, int> defaultInputModes() const { return m_defaultInputModes; }
    bool modeFlag(int inputMode) const { return m_modeFlags.value(inputMode, false); }
    void setModeFlag(int inputMode, bool on) { m_modeFlags.insert(inputMode, on); }

private:
    QString m_name;
    FixtureProfile *m_profile = nullptr;
    int m_colorType;
    int m_dimmingCurve;
    QPair<int, int> m_defaultInputModes;
    QMap<int, bool> m_modeFlags;
    QList<int> m_inputModes;
};

// Process-wide catalogue of the 55 fixture profiles (ids 0..54): display
// name, colour type (channel layout), dimming curve and input modes. Ids
// without a record are answered with the record of id 0.
class FixtureProfileInfoTable
{
public:
    static FixtureProfileInfoTable *instance();
    static void destroy();

    const FixtureProfileInfo *info(int profileId) const;
    QString profileName(int profileId) const;
    int colorType(int profileId) const;
    // Ids in ascending order; without all, "Single Channel" and "Universal"
    // are left out.
    QList<int> profileIds(bool all) const;

private:
    FixtureProfileInfoTable() = default;
    ~FixtureProfileInfoTable();
    Q_DISABLE_COPY(FixtureProfileInfoTable)

    void build();

    QMap<int, FixtureProfileInfo *> m_records;
};
