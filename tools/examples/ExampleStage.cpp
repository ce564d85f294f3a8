/*
 * Makes the files of an example project from tables in code: a map as XML, a background picture
 * and a show. installation() builds fixtures and groups in plan coordinates; mapFile() writes them
 * out, and backgroundImage() draws the stage with the same coordinates and scale, so both must
 * change together. showFile() turns the cue table into effects on rows and hands them to ShowFile.
 * The map and the show meet in the group uids, which the rows name and the map defines.
 */
#include "ExampleStage.h"

#include "ShowBuilding.h"

#include "color/VTColor.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/ShowFile.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>
#include <QVariant>

#include <iterator>
#include <memory>
#include <vector>

namespace ExampleStage {

namespace {

// Device families by serial number (the built-in device definitions) and the
// LED chemistry each is fitted with.
struct Model
{
    // The serial numbers of a model count up from here; mapFile() adds the fixture's position in
    // the list.
    quint64 serialBase;
    int chemistry;
    // Channels taken by one fixture, and so the distance to the next one on the port.
    int footprint;
};

constexpr Model WashRgbw{0x11000100, 2, 4};
constexpr Model FloodRgbaw{0x7FF400000100, 3, 5};
constexpr Model CoveWhite{0x14000100, 5, 2};
constexpr Model PixelRgb{0x10000100, 0, 3};
constexpr Model UplightRgba{0x12000100, 1, 4};

enum class Protocol { Dravo, Sacn, ArtNet };

struct Supply
{
    quint64 uid;
    const char *name;
    Protocol protocol;
    const char *address;
    int ports;
};

// One output interface per protocol, each on an address of its own in
// 127.0.20.0/24, so that nothing the example plays leaves the machine.
const Supply Supplies[] = {
    {0x5A0001, "Stage Dravo", Protocol::Dravo, "127.0.20.1", 3},
    {0x5A0002, "Wall sACN", Protocol::Sacn, "127.0.20.2", 1},
    {0x5A0003, "Truss Art-Net", Protocol::ArtNet, "127.0.20.3", 2},
};

struct Fixture
{
    quint64 uid;
    QString name;
    Model model;
    int supply;   // index into Supplies
    int port;     // 0-based
    int channel;  // 0-based
    double x;
    double y;
};

// Groups of the map; every uid below 2^32 and apart from the fixtures'.
enum GroupUid : quint64 {
    // Counts up from 0x2000 to 0x2009. The 216 fixtures take the uids 1 to 216, or 0xD8, well
    // below. The wall rows follow from 0x2100 to 0x2107, so there is room before them for more
    // groups.
    FrontWashes = 0x2000,
    SideFloodsLeft,
    SideFloodsRight,
    SideFloods,
    CoveWhites,
    LedWall,
    LedWallRows,
    PixelStrip,
    Uplights,
    AllColour,
    FirstWallRow = 0x2100,
};

constexpr int WallColumns = 16;
constexpr int WallRows = 8;
constexpr int StripPixels = 60;

struct Group
{
    quint64 uid;
    // A nested group lists groups as its children, a plain group lists fixtures.
    int type;  // 1 nested, 2 group
    QString name;
    QList<quint64> children;
};

struct Installation
{
    std::vector<Fixture> fixtures;
    std::vector<Group> groups;
};

// Adds fixtures of one model on one port, channel after channel.
class PortFiller
{
public:
    // Keeps a reference, so the installation has to outlive the filler. Use one filler per port: a
    // second one for the same port would start again at channel 0.
    PortFiller(Installation &installation, int supply, int port)
        : m_installation(installation), m_supply(supply), m_port(port)
    {
    }

    quint64 add(const QString &name, const Model &model, double x, double y)
    {
        // The uid is the fixture's position in the whole list plus 1, so it stays unique across
        // fillers, and 0 is not used.
        const quint64 uid = quint64(m_installation.fixtures.size()) + 1;
        m_installation.fixtures.push_back({uid, name, model, m_supply, m_port, m_channel, x, y});
        // Four-channel washes thus start at 0, 4, 8 and so on. The fullest port is the wall's with
        // 16 x 8 x 3 = 384 channels, which fits into the 512 of one universe.
        m_channel += model.footprint;
        return uid;
    }

private:
    Installation &m_installation;
    int m_supply;
    int m_port;
    int m_channel = 0;
};

// Positions are given on the stage plan (about 1000 x 620, the audience below
// the stage) and written to the map PlanScale times as large. The map view
// stretches a background picture over a 1600 x 1000 rectangle centred on the
// map's origin, and the fixtures lie right of and below the origin: a picture
// of that size lands one pixel per map unit, with the plan in its lower right
// quarter.
constexpr double PlanScale = 0.8;
// Half of this is 800 x 500, enough for the scaled plan of 800 x 496.
constexpr int PictureWidth = 1600;
constexpr int PictureHeight = 1000;

// Builds the whole rig in a fixed order. Uids and serial numbers follow from the order in which
// fixtures are added, so moving a block or adding a fixture in the middle renumbers what comes
// after it.
Installation installation()
{
    Installation s;
    QList<quint64> front, left, right, coves, wall, strip, ups;

    PortFiller washes(s, 0, 0);
    for (int i = 0; i < 8; ++i)
        front.append(washes.add(QStringLiteral("Front Wash %1").arg(i + 1), WashRgbw, 192 + i * 84, 432));
    PortFiller floods(s, 0, 1);
    for (int i = 0; i < 3; ++i)
        left.append(floods.add(QStringLiteral("Side Flood L%1").arg(i + 1), FloodRgbaw, 72, 120 + i * 96));
    for (int i = 0; i < 3; ++i)
        right.append(floods.add(QStringLiteral("Side Flood R%1").arg(i + 1), FloodRgbaw, 888, 120 + i * 96));
    PortFiller whites(s, 0, 2);
    for (int i = 0; i < 10; ++i)
        coves.append(whites.add(QStringLiteral("Cove %1").arg(i + 1), CoveWhite, 264 + i * 48, 336));

    PortFiller pixels(s, 1, 0);
    // Each wall pixel is listed twice, in its row and in the wall, so that effects can take the
    // wall as one area or row by row.
    QList<quint64> rows[WallRows];
    for (int r = 0; r < WallRows; ++r) {
        for (int c = 0; c < WallColumns; ++c) {
            // The column is padded to two digits, as in Wall 3-07, so that the names sort in
            // order.
            const quint64 uid = pixels.add(QStringLiteral("Wall %1-%2").arg(r + 1).arg(c + 1, 2, 10, QLatin1Char('0')),
                                           PixelRgb, 300 + c * 24, 96 + r * 24);
            rows[r].append(uid);
            wall.append(uid);
        }
    }

    PortFiller truss(s, 2, 0);
    for (int i = 0; i < StripPixels; ++i)
        strip.append(truss.add(QStringLiteral("Truss Pixel %1").arg(i + 1), PixelRgb, 126 + i * 12, 36));
    PortFiller house(s, 2, 1);
    // Two on each side of the house: the first pair at x 84, the second at 906, each at y 516 and
    // 588.
    for (int i = 0; i < 4; ++i)
        ups.append(house.add(QStringLiteral("Uplight %1").arg(i + 1), UplightRgba, i < 2 ? 84 : 906,
                             516 + (i % 2) * 72));

    s.groups.push_back({FrontWashes, 2, QStringLiteral("Front Washes"), front});
    s.groups.push_back({SideFloodsLeft, 2, QStringLiteral("Side Floods Left"), left});
    s.groups.push_back({SideFloodsRight, 2, QStringLiteral("Side Floods Right"), right});
    // The children are the two group uids added just before, not the six fixtures.
    s.groups.push_back({SideFloods, 1, QStringLiteral("Side Floods"), {SideFloodsLeft, SideFloodsRight}});
    s.groups.push_back({CoveWhites, 2, QStringLiteral("Cove Whites"), coves});
    QList<quint64> rowGroups;
    for (int r = 0; r < WallRows; ++r) {
        const quint64 uid = FirstWallRow + quint64(r);
        s.groups.push_back({uid, 2, QStringLiteral("Wall Row %1").arg(r + 1), rows[r]});
        rowGroups.append(uid);
    }
    s.groups.push_back({LedWall, 2, QStringLiteral("LED Wall"), wall});
    s.groups.push_back({LedWallRows, 1, QStringLiteral("LED Wall Rows"), rowGroups});
    // Each pixel its own segment, so that runs and streaks step from pixel to pixel.
    s.groups.push_back({PixelStrip, 1, QStringLiteral("Truss Pixels"), strip});
    s.groups.push_back({Uplights, 2, QStringLiteral("Uplights"), ups});
    // The cove fixtures are left out, as they have only white.
    s.groups.push_back({AllColour, 2, QStringLiteral("All Colour Fixtures"),
                        front + left + right + wall + strip + ups});
    return s;
}

// Upper case and without a prefix: 0x5A0001 becomes 5A0001. The map uses this form for uids and
// for the references to them, so both sides must go through here.
QString hex(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

void appendElement(QString &out, int indent, const QString &tag, const QString &text)
{
    out += QString(indent, QLatin1Char(' '));
    // Both arguments go into one arg() call, so a percent sign with a digit in the text is not
    // taken for a placeholder. The text is escaped, the tag is not and must be a plain name.
    out += QStringLiteral("<%1>%2</%1>\n").arg(tag, text.toHtmlEscaped());
}

QVariant colour(int r, int g, int b)
{
    // Wrapped as a VTColor, since the effect properties hold that type and not QColor.
    return QVariant::fromValue(VTColor::fromRgb(r, g, b));
}

using ShowBuilding::Cue;
using ShowBuilding::Row;


// Higher priorities play over lower ones: the sweep and the sparkles over the
// wall's base. Effects on one row never overlap, so rows of one group and
// priority take turns, handing over with overlapping fades.
const Row Rows[] = {
    {"Wall A", LedWall, 1},
    {"Wall B", LedWall, 1},
    {"Wall Rows", LedWallRows, 1},
    {"Wall Sweep", LedWallRows, 2},
    {"Wall Sparkle", LedWall, 3},
    {"Front A", FrontWashes, 1},
    {"Front B", FrontWashes, 1},
    {"Sides A", SideFloods, 1},
    {"Sides B", SideFloods, 1},
    {"Cove", CoveWhites, 1},
    {"Truss A", PixelStrip, 1},
    {"Truss B", PixelStrip, 1},
    {"House", Uplights, 1},
};

// The entries are allocated here and belong to the caller, who has to delete them.
QList<colorEntry *> sunsetPalette()
{
    const QColor colours[] = {QColor(255, 60, 0), QColor(255, 150, 20), QColor(255, 0, 90),
                              QColor(120, 0, 255)};
    QList<colorEntry *> palette;
    for (const QColor &c : colours) {
        auto *entry = new colorEntry;
        entry->color = VTColor::fromRgb(c.red(), c.green(), c.blue());
        entry->duration = 2.0;
        entry->fade = 1.5;
        palette.append(entry);
    }
    return palette;
}

// Each cue gives type, row, begin, end, fade in and fade out, times in milliseconds, then the
// properties that differ from the defaults. A handover needs a second row: XYSpiral on row 0 fades
// out from 33 to 36 s while XYBurst on row 1 fades in. The show loops at 60 s, so what starts at 0
// has no fade in and what ends at 60 s has no fade out; otherwise the stage would dim at the seam.
std::vector<Cue> cues()
{
    return {
        {"XYSpiral", 0, 17000, 36000, 3000, 3000, {{"m_period", 6.0}}},
        {"XYBurst", 1, 33000, 60000, 3000, 0, {{"m_period", 4.0}}},
        {"Chasing Rainbow", 2, 0, 20000, 0, 3000, {{"m_cycletime", 8.0}, {"m_groupoffset", 40.0}}},
        {"Sweep", 3, 24000, 40000, 2000, 2000, {{"m_cycleTime", 3.0}, {"m_bgTransparency", true}}},
        {"Sparkle", 4, 8000, 30000, 2000, 2000,
         {{"m_sparkleColor", colour(255, 255, 255)}, {"m_bgTransparency", true}}},

        {"Fixed Color", 5, 0, 15000, 0, 3000, {{"m_color", colour(255, 140, 40)}}},
        {"Custom Rainbow", 5, 27000, 45000, 3000, 3000, {}},
        {"Cross Fade", 6, 12000, 30000, 3000, 3000,
         {{"m_startcolor", colour(0, 60, 255)}, {"m_endcolor", colour(200, 0, 255)}, {"m_time", 12.0}}},
        {"White Fixed Color", 6, 42000, 60000, 3000, 0, {}},

        {"Random Color", 7, 0, 30000, 0, 3000, {}},
        {"Fixed Color", 8, 27000, 60000, 3000, 0, {{"m_color", colour(0, 180, 255)}}},

        {"White Cross Fade", 9, 0, 60000, 0, 0, {}},

        {"Streak", 10, 0, 30000, 0, 2000, {{"m_cycleTime", 2.5}, {"m_bgTransparency", true}}},
        {"Sweep", 11, 28000, 60000, 2000, 0, {{"m_cycleTime", 4.0}}},

        // The uplights one by one: each glints warm about once a second and
        // fades in under a second. (Sparkle Group would light the group as
        // one unit, and paints nothing on the map.)
        {"Sparkle", 12, 0, 60000, 0, 0,
         {{"m_sparkleColor", colour(255, 190, 120)}, {"m_density", 4u}, {"m_decayRate", 12u},
          {"m_timeConstant", 1u}}},
    };
}

// Together with a row's label this fixes the row's id. Another value here would give the same show
// new row ids.
const QUuid RowIdSpace(QStringLiteral("{6b1f7d52-3c0e-4a8e-9d57-0f1e2a3b4c5d}"));

} // namespace

QByteArray mapFile()
{
    const Installation s = installation();
    QString out;
    out += QStringLiteral("<map>\n");
    // The map only names the picture, so the result of backgroundImage() has to be stored under
    // this name.
    appendElement(out, 1, QStringLiteral("imagefile"), QLatin1String(BackgroundFileName));
    appendElement(out, 1, QStringLiteral("postsync"), QStringLiteral("0"));
    appendElement(out, 1, QStringLiteral("version"), QStringLiteral("2.3.1"));

    // One element per output interface, with its ports and the uids of its fixtures. The link is
    // written from both sides: here the interface lists its fixtures, and further down each
    // fixture names its interface.
    for (int i = 0; i < int(std::size(Supplies)); ++i) {
        const Supply &supply = Supplies[i];
        const bool dravo = supply.protocol == Protocol::Dravo;
        // The last branch takes whatever is neither Dravo nor sACN, so a new protocol would get
        // the Art-Net number unless a case is added.
        const int portType = dravo ? 1 : supply.protocol == Protocol::Sacn ? 6 : 7;
        out += QStringLiteral(" <c>\n");
        appendElement(out, 2, QStringLiteral("t"), QString::number(dravo ? 2 : 6));
        appendElement(out, 2, QStringLiteral("s"), hex(supply.uid));
        appendElement(out, 2, QStringLiteral("n"), QLatin1String(supply.name));
        appendElement(out, 2, QStringLiteral("sn"), hex(0xA80100 + quint64(i)));
        appendElement(out, 2, QStringLiteral("ip"), QLatin1String(supply.address));
        appendElement(out, 2, QStringLiteral("mac"), QStringLiteral("00:1A:2B:00:20:%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        appendElement(out, 2, QStringLiteral("u"), QStringLiteral("0"));
        appendElement(out, 2, QStringLiteral("d"), QStringLiteral("512"));
        appendElement(out, 2, QStringLiteral("v"), QString::number(dravo ? 2 : 0));
        out += QStringLiteral("  <pl>\n");
        // Ports are numbered from 1 in this list, while a fixture below gives its port counted
        // from 0.
        for (int p = 1; p <= supply.ports; ++p) {
            out += QStringLiteral("   <p>\n");
            appendElement(out, 4, QStringLiteral("pn"), QString::number(p));
            appendElement(out, 4, QStringLiteral("pt"), QString::number(portType));
            appendElement(out, 4, QStringLiteral("pf"), QStringLiteral("0"));
            out += QStringLiteral("   </p>\n");
        }
        out += QStringLiteral("  </pl>\n");
        for (const Fixture &f : s.fixtures) {
            if (f.supply == i)
                appendElement(out, 2, QStringLiteral("l"), hex(f.uid));
        }
        out += QStringLiteral(" </c>\n");
    }

    // Runs on across the models, so no two fixtures share an offset. The first flood is the ninth
    // fixture and gets its base plus 8. The bases lie much further apart than 216, so the ranges
    // of two models do not meet.
    int serialOffset = 0;
    for (const Fixture &f : s.fixtures) {
        out += QStringLiteral(" <l>\n");
        appendElement(out, 2, QStringLiteral("s"), hex(f.uid));
        appendElement(out, 2, QStringLiteral("n"), f.name);
        appendElement(out, 2, QStringLiteral("pn"), QString::number(f.port));
        // The same number as the uid above, but in decimal.
        appendElement(out, 2, QStringLiteral("ln"), QString::number(f.uid));
        appendElement(out, 2, QStringLiteral("c"), hex(Supplies[f.supply].uid));
        // Plan to map units: the first front wash at 192, 432 is written as 153.600000,
        // 345.600000. QString::number uses a point whatever the locale is.
        appendElement(out, 2, QStringLiteral("x"), QString::number(f.x * PlanScale, 'f', 6));
        appendElement(out, 2, QStringLiteral("y"), QString::number(f.y * PlanScale, 'f', 6));
        appendElement(out, 2, QStringLiteral("ch"), QString::number(f.channel));
        appendElement(out, 2, QStringLiteral("sn"), QString::number(f.model.serialBase + quint64(serialOffset++)));
        out += QStringLiteral("  <properties>\n");
        appendElement(out, 3, QStringLiteral("LED_CHEMISTRY"), QString::number(f.model.chemistry));
        appendElement(out, 3, QStringLiteral("HUELOCK_INPUT_MODE"), QStringLiteral("0"));
        out += QStringLiteral("  </properties>\n </l>\n");
    }

    // Every fixture has a single-light group of its own, as the application keeps them.
    for (const Fixture &f : s.fixtures) {
        out += QStringLiteral(" <g>\n");
        appendElement(out, 2, QStringLiteral("t"), QStringLiteral("3"));
        appendElement(out, 2, QStringLiteral("s"), hex(f.uid));
        appendElement(out, 2, QStringLiteral("n"), f.name);
        appendElement(out, 2, QStringLiteral("o"), QStringLiteral("40"));
        appendElement(out, 2, QStringLiteral("c"), hex(f.uid));
        out += QStringLiteral(" </g>\n");
    }
    // Members come before the groups that list them: the single-light groups above, then the plain
    // groups ahead of the nested ones that name them.
    for (const Group &g : s.groups) {
        out += QStringLiteral(" <g>\n");
        appendElement(out, 2, QStringLiteral("t"), QString::number(g.type));
        appendElement(out, 2, QStringLiteral("s"), hex(g.uid));
        appendElement(out, 2, QStringLiteral("n"), g.name);
        appendElement(out, 2, QStringLiteral("o"), QStringLiteral("40"));
        for (quint64 child : g.children)
            appendElement(out, 2, QStringLiteral("c"), hex(child));
        out += QStringLiteral(" </g>\n");
    }
    out += QStringLiteral("</map>\n");
    return out.toUtf8();
}

// Draws text, so a QGuiApplication has to exist. The shapes repeat positions from installation()
// as plain numbers, so moving fixtures there means moving the drawing here.
QImage backgroundImage()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(QColor(18, 18, 22));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle first, then the plan is scaled, so a plan point lands at 800
    // + 0.8x, 500 + 0.8y. The first front wash comes to 953.6, 845.6. In the other order the shift
    // itself would shrink to 640, 400. Pen widths and the font are scaled as well.
    p.translate(PictureWidth / 2.0, PictureHeight / 2.0);
    p.scale(PlanScale, PlanScale);

    // Stage deck, with the cyclorama upstage.
    QLinearGradient deck(0, 0, 0, 480);
    // Darker than a fixture at rest ("#3C3C41"), so that every fixture stands out.
    deck.setColorAt(0.0, QColor(30, 27, 24));
    deck.setColorAt(1.0, QColor(22, 20, 18));
    p.setPen(QPen(QColor(90, 82, 74), 2));
    p.setBrush(deck);
    p.drawRect(48, 12, 912, 456);
    p.setPen(QPen(QColor(70, 70, 80), 6));
    p.drawLine(96, 24, 912, 24);

    // The LED wall's frame and the cove's ground row.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(80, 80, 90), 3));
    // Starts 12 units left of and above the first pixel at 300, 96 and spans the 16 by 8 pixels at
    // their spacing of 24.
    p.drawRect(288, 84, 12 + 16 * 24, 12 + 8 * 24);
    p.setPen(QPen(QColor(64, 64, 70), 2, Qt::DashLine));
    p.drawLine(240, 336, 744, 336);

    // Apron and the audience seating.
    p.setPen(QPen(QColor(110, 100, 90), 3));
    p.drawLine(48, 468, 960, 468);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 28, 33));
    for (int row = 0; row < 3; ++row) {
        // The last seat ends at 150 + 27 x 26 + 20 = 872 and the last row at 590, so the seats
        // stay between the uplights at 84 and 906 and within the picture.
        for (int seat = 0; seat < 28; ++seat)
            p.drawRoundedRect(QRectF(150 + seat * 26, 500 + row * 34, 20, 22), 4, 4);
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(120, 110, 100));
    p.drawText(QRectF(48, 470, 912, 24), Qt::AlignCenter, QStringLiteral("STAGE EDGE"));
    p.drawText(QRectF(48, 26, 200, 20), Qt::AlignLeft, QStringLiteral("  TRUSS"));
    // Ends the painting before the image is returned, so it is not copied or moved while a painter
    // is still active on it.
    p.end();
    return image;
}

// Returns the show as bytes, or an empty array as soon as one effect cannot be made; error is
// passed on to makeEffect for the reason. The effects hang in two places, under the root and in
// the list of their row, and both must name the same objects.
QByteArray showFile(QString *error)
{
    MetaEffect root(nullptr, 0);
    root.setLoop(true);
    std::vector<std::unique_ptr<RowData>> rows;
    for (const Row &row : Rows) {
        rows.push_back(std::make_unique<RowData>(row.group, row.priority, QLatin1String(row.label)));
        // Ids from the row's name, so that the file is the same each time it is made.
        rows.back()->setRowId(QUuid::createUuidV5(RowIdSpace, QLatin1String(row.label)));
    }

    for (const Cue &cue : cues()) {
        const Row &row = Rows[cue.row];
        // Group and priority come from the row and not from the cue, so an effect cannot disagree
        // with the row it stands on.
        const QString elements = ShowBuilding::commonElements(cue.type, row.group, row.priority, cue.begin,
                                                              cue.end, cue.fadeIn, cue.fadeOut);
        Effect *effect = ShowBuilding::makeEffect(cue.type, elements, cue.properties, error);
        if (!effect)
            return {};
        if (QLatin1String(cue.type) == QLatin1String("Custom Rainbow")) {
            // The property carries pointers to entries that are deleted right after, so its setter
            // has to take over the contents during the call.
            const QList<colorEntry *> palette = sunsetPalette();
            effect->setProperty("m_palette", QVariant::fromValue(palette));
            qDeleteAll(palette);
        }
        root.addEffect(effect);
        // rows was filled in the order of Rows, so one index serves both.
        rows[size_t(cue.row)]->getEffects()->append(effect);
    }
    // Comes after the loop, because the end of the root depends on the effects it holds, here 60
    // s.
    root.updateEndTime();

    // Plain pointers for the writer; rows keeps the ownership and has to live until write() has
    // returned.
    QList<RowData *> rowList;
    for (const auto &row : rows)
        rowList.append(row.get());
    return ShowFile::write(root, rowList);
}

} // namespace ExampleStage
