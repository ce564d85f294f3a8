/*
 * Holds the fixed catalogue of fixture profiles and answers questions about name, colour type and
 * input modes by profile id. The first instance() call turns each literal row into a record owned
 * by the table, and then links each record to its profile in the database. Table and database need
 * each other while starting up, and either may be asked for first: both record their instance
 * pointer before filling it, and the records stand complete with their colour types before the
 * database is reached. Lookups of an id without a record fall back to the generic RGB one.
 */
#include "color/FixtureProfileInfoTable.h"

#include "color/ColorConstants.h"
#include "color/FixtureProfileDatabase.h"

#include <QCoreApplication>

namespace {

// One input mode of a row: its code and the flag that build() passes to setModeFlag for that code.
struct InputMode
{
    int code;
    bool on;
};

// One literal line of the catalogue. The rows are brace-initialised by position, so a field moved
// or added here must be moved or added in every row as well.
struct CatalogueRow
{
    // Key of the record in the table and the id under which the database is asked for the profile,
    // so it must be unique among the rows.
    int id;
    const char *name;
    // Goes to the database together with the id when a profile is looked up, and is what
    // colorType() reports.
    int colorType;
    int dimmingCurve;
    QList<InputMode> inputModes;
    // In the rows below this code is always one of the row's inputModes.
    int defaultMode;
    // Need not be among the inputModes: Generic RGBW lists only mode 2 but has 0 as its second
    // mode.
    int secondMode;
};

// Must equal the literal context in the QT_TRANSLATE_NOOP calls below. Those only mark the text
// for extraction; the lookup in build() uses this constant, and a different spelling would leave
// the names untranslated.
constexpr char TranslationContext[] = "FixtureProfileInfoTable";

// Colour-changing fixture families with the usual input modes.
const QList<InputMode> RgbaModes {{0, true}, {5, true}, {1, true}};
const QList<InputMode> RgbwModes {{0, true}, {6, true}, {2, true}};
// Sharing a list does not fix the defaults: most rows using this one start in mode 11 with 10 as
// second, while row 20 has 10 for both.
const QList<InputMode> BsyModes {{0, true}, {10, true}, {11, true}};

// The rows are made on the first call and copy the shared mode lists above, so that call must come
// after this file's static objects are initialised. Row 1 reads as colour type 2, dimming curve 1,
// modes 0 and 7 on and 3 off, with 7 as both default and second mode. The row for the generic RGB
// id must stay, because info() falls back to it.
const QList<CatalogueRow> &catalogueRows()
{
    static const QList<CatalogueRow> rows {
        {0, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Generic RGB"), 1, 0, {{0, false}}, 0, 0},
        {1, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBAW Fixture 1"), 2, 1,
         {{0, true}, {7, true}, {3, false}}, 7, 7},
        {2, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBMW Fixture 1"), 5, 1,
         {{0, true}, {8, true}, {4, true}}, 8, 8},
        {3, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Generic RGBW"), 3, 0, {{2, false}}, 2, 0},
        {4, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Single Channel"), 4, 0, {{9, false}}, 9, 9},
        {5, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 1"), 6, 1, RgbaModes, 1, 5},
        {6, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 1"), 3, 1, RgbwModes, 2, 6},
        {7, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB Fixture 1"), 1, 1, {{0, true}}, 0, 0},
        {8, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 2"), 6, 1, RgbaModes, 1, 5},
        {9, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 2"), 3, 1, RgbwModes, 2, 6},
        {10, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB Fixture 2"), 1, 1, {{0, true}}, 0, 0},
        {11, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 3"), 6, 1, RgbaModes, 1, 5},
        {12, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 3"), 3, 1, RgbwModes, 2, 6},
        {13, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 1"), 3, 1, BsyModes, 11, 10},
        {14, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 4"), 6, 1, RgbaModes, 1, 5},
        {15, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 4"), 3, 1, RgbwModes, 2, 6},
        {16, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 2"), 3, 1, BsyModes, 11, 10},
        {17, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB Fixture 3"), 1, 1, {{0, true}}, 0, 0},
        {18, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 5"), 6, 1, RgbaModes, 1, 5},
        {19, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 5"), 3, 1, RgbwModes, 2, 6},
        {20, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 3"), 3, 1, BsyModes, 10, 10},
        {21, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 6"), 6, 1,
         {{12, false}, {14, false}}, 14, 12},
        {22, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 6"), 3, 1,
         {{13, false}, {15, false}}, 15, 13},
        {23, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Generic RGBA"), 6, 0, {{1, false}}, 1, 0},
        {24, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Generic RGBAW"), 2, 0, {{3, false}}, 3, 0},
        {25, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 7"), 3, 0, {{2, false}}, 2, 0},
        {26, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Three-White Fixture 1"), 8, 0,
         {{17, false}, {16, false}}, 17, 17},
        {27, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Two-White Fixture 1"), 7, 0,
         {{16, false}}, 16, 16},
        {28, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Three-White Fixture 2"), 8, 0,
         {{18, false}}, 18, 18},
        {29, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Two-White Fixture 2"), 7, 0,
         {{20, false}}, 20, 20},
        {30, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Dimmable White Fixture 1"), 10, 0,
         {{19, false}}, 19, 19},
        {31, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 7"), 6, 1, RgbaModes, 1, 5},
        {32, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 8"), 3, 1, RgbwModes, 2, 6},
        {33, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-Lime Fixture 1"), 3, 1, BsyModes, 11, 10},
        {34, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 4"), 3, 1, BsyModes, 11, 10},
        {35, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 8"), 6, 1, RgbaModes, 1, 5},
        {36, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 9"), 3, 1, RgbwModes, 2, 6},
        {37, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 5"), 3, 1, BsyModes, 11, 10},
        {38, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 9"), 6, 1,
         {{12, false}, {14, false}}, 14, 12},
        {39, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 10"), 3, 1,
         {{13, false}, {15, false}}, 15, 13},
        {40, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Four-White Fixture 1"), 11, 0,
         {{22, false}, {23, false}}, 22, 23},
        {41, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 10"), 6, 1, RgbaModes, 1, 5},
        {42, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 11"), 3, 1, RgbwModes, 2, 6},
        {43, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 6"), 3, 1, BsyModes, 11, 10},
        {44, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 11"), 6, 1, RgbaModes, 1, 5},
        {45, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 7"), 3, 1, BsyModes, 11, 10},
        {46, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 8"), 3, 1, BsyModes, 11, 10},
        {47, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 12"), 3, 1, {{2, false}}, 2, 0},
        {48, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Universal"), 1, 0, {{0, false}}, 0, 0},
        {49, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBA Fixture 12"), 6, 1, RgbaModes, 1, 5},
        {50, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGBW Fixture 13"), 3, 1, RgbwModes, 2, 6},
        {51, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 9"), 3, 1, BsyModes, 11, 10},
        {52, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Universal RGBA"), 6, 1, RgbaModes, 1, 5},
        {53, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "Universal RGBW"), 3, 1, RgbwModes, 2, 6},
        {54, QT_TRANSLATE_NOOP("FixtureProfileInfoTable", "RGB-BSY Fixture 10"), 3, 1, BsyModes, 11, 10},
    };
    return rows;
}

// Owned here: made by instance(), deleted by destroy().
FixtureProfileInfoTable *s_table = nullptr;

} // namespace

// Takes only what a row states directly; the two default modes are kept as a pair, default first.
// Mode flags and the profile are set afterwards by build(), so a record is not complete when this
// returns.
FixtureProfileInfo::FixtureProfileInfo(const QString &name, int colorType, int dimmingCurve,
                                       const QList<int> &inputModes, int defaultInputMode,
                                       int secondInputMode)
    : m_name(name)
    , m_colorType(colorType)
    , m_dimmingCurve(dimmingCurve)
    , m_defaultInputModes(defaultInputMode, secondInputMode)
    , m_inputModes(inputModes)
{
}

FixtureProfileInfoTable *FixtureProfileInfoTable::instance()
{
    // Tested without a lock, so the first call should be finished before several threads use the
    // table.
    if (!s_table) {
        // Recorded before the build: the build reaches the profile database,
        // whose loading asks this catalogue for colour types again.
        s_table = new FixtureProfileInfoTable;
        s_table->build();
    }
    return s_table;
}

void FixtureProfileInfoTable::destroy()
{
    // Deleting null does nothing, so calling this twice or before any instance() is harmless.
    // Records obtained from info() are gone afterwards, and clearing the pointer lets the next
    // instance() build a new table.
    delete s_table;
    s_table = nullptr;
}

FixtureProfileInfoTable::~FixtureProfileInfoTable()
{
    // Deletes the records only; the profiles they point to are deleted by the database.
    qDeleteAll(m_records);
}

void FixtureProfileInfoTable::build()
{
    // Every record is in place before the database is reached, so its
    // loading (which may start here) sees the whole catalogue.
    for (const CatalogueRow &row : catalogueRows()) {
        // Keeps the codes in row order, without their flags; the flags follow once the record
        // exists.
        QList<int> codes;
        for (const InputMode &mode : row.inputModes)
            codes.append(mode.code);
        // The name is translated once, here. A translator installed later does not change it until
        // the table is destroyed and built again.
        auto *record = new FixtureProfileInfo(
                QCoreApplication::translate(TranslationContext, row.name), row.colorType,
                row.dimmingCurve, codes, row.defaultMode, row.secondMode);
        // Flags are set by mode code, not by position: row 1 sets 0 and 7 to true and 3 to false.
        for (const InputMode &mode : row.inputModes)
            record->setModeFlag(mode.code, mode.on);
        // Inserting an id twice would replace the first record in the map without deleting it.
        m_records.insert(row.id, record);
    }
    // If the database is already loading, this returns the instance being filled, and the lookups
    // below make the profiles that its load() then finds ready. Otherwise the whole load runs
    // inside this call and reads colour types from the records above.
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        it.value()->setProfile(database->profile(it.key(), it.value()->colorType(), 0));
}

// Not null once the records are built, which the callers below rely on when they use the result
// directly. The record belongs to the table and lasts until destroy().
const FixtureProfileInfo *FixtureProfileInfoTable::info(int profileId) const
{
    const auto it = m_records.constFind(profileId);
    if (it != m_records.cend())
        return it.value();
    // An id without a row, such as -1 or 60, gets the record of the generic RGB profile.
    return m_records.value(ColorConstants::GenericRgbProfile);
}

QString FixtureProfileInfoTable::profileName(int profileId) const
{
    return info(profileId)->name();
}

// An unknown id reports colour type 1, that of the generic RGB row.
int FixtureProfileInfoTable::colorType(int profileId) const
{
    return info(profileId)->colorType();
}

// The ids come in ascending order, because QMap iterates by key. With all false, the
// single-channel and the universal profile are left out.
QList<int> FixtureProfileInfoTable::profileIds(bool all) const
{
    QList<int> ids;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        if (all || (it.key() != ColorConstants::SingleChannelProfile
                    && it.key() != ColorConstants::UniversalProfile))
            ids.append(it.key());
    }
    return ids;
}
