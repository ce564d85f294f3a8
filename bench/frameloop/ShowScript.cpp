/*
 * Turns the cue table into a show file. The pictures are written first, because two cues name
 * their paths; then each cue becomes an effect that is put both under the root effect and in its
 * timeline row, and the root and the rows are serialised together. Nothing is played here: the
 * root and the rows exist only until the bytes are made.
 */
#include "ShowScript.h"

#include "Installation.h"
#include "ShowBuilding.h"

#include "color/VTColor.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/ShowFile.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVariant>

#include <memory>
#include <vector>

namespace ShowScript {

namespace {

using Installation::AllGroup;
using Installation::AllZonesGroup;
using Installation::FirstZoneGroup;

using ShowBuilding::commonElements;
using ShowBuilding::makeEffect;
using ShowBuilding::Property;

using ShowBuilding::Cue;
using ShowBuilding::Row;

// Four priorities; two rows of a priority take turns with overlapping fades.
const Row Rows[] = {
    {"Base A", AllGroup, 1},
    {"Base B", AllGroup, 1},
    {"Map A", AllZonesGroup, 2},
    {"Map B", AllZonesGroup, 2},
    {"Sparkles", AllZonesGroup, 3},
    {"Runs", AllZonesGroup, 3},
    {"Selection", AllGroup, 4},
};

QVariant colour(int r, int g, int b)
{
    return QVariant::fromValue(VTColor::fromRgb(r, g, b));
}

// Five colour steps, numbered 0 to 4 in the element names. The first arg() replaces every %1 with
// the number, the second then fills %2 with the colour.
QString paletteElements()
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(255, 160, 0), QColor(0, 200, 80),
                              QColor(0, 60, 255), QColor(180, 0, 255)};
    QString text;
    for (int i = 0; i < 5; ++i) {
        const QColor &c = colours[i];
        text += QStringLiteral("<color_%1>%2</color_%1><duration_%1>1.5</duration_%1><fade_%1>1</fade_%1>")
                        .arg(i)
                        .arg(VTColor::fromRgb(c.red(), c.green(), c.blue()).name());
    }
    return text;
}

// The columns are type, row, begin, end, fade in, fade out, properties and extra elements. The row
// is an index into Rows, so reordering that table moves the cues. Paired rows overlap by one fade:
// "Fixed Color" on row 0 ends at 14000 with a fade out of 4000, just while "Chasing Rainbow" on
// row 1 fades in from 10000 to 14000.
std::vector<Cue> cues(const QString &imageFile, const QString &animationDir)
{
    return {
        {"Fixed Color", 0, 0, 14000, 0, 4000, {{"m_color", colour(255, 140, 40)}}, {}},
        {"Chasing Rainbow", 1, 10000, 24000, 4000, 4000, {{"m_cycletime", 6.0}}, {}},
        {"Custom Rainbow", 0, 20000, 34000, 4000, 4000, {}, paletteElements()},
        {"Cross Fade", 1, 30000, 44000, 4000, 4000,
         {{"m_startcolor", colour(0, 40, 255)}, {"m_endcolor", colour(255, 220, 0)}, {"m_time", 8.0}}, {}},
        {"Random Color", 0, 40000, 50000, 4000, 0, {}, {}},
        {"White Fixed Color", 1, 44000, 50000, 2000, 0, {}, {}},

        {"XYBurst", 2, 0, 14000, 0, 4000, {{"m_period", 4.0}}, {}},
        {"XYSpiral", 3, 10000, 24000, 4000, 4000, {{"m_period", 5.0}}, {}},
        {"Image Scroll", 2, 20000, 34000, 4000, 4000,
         {{"m_imageFile", imageFile}, {"m_cycletime", 7.0}, {"m_endX", 1.0}}, {}},
        {"Animation", 3, 30000, 44000, 4000, 4000, {{"m_animationDir", animationDir}, {"m_fps", 20u}}, {}},
        {"Text", 2, 40000, 50000, 4000, 0, {},
         QStringLiteral("<text>LUMAWEAVE</text><font>DejaVu Sans</font><fontsize>60</fontsize>"
                        "<fgcolor>#ff00c0</fgcolor><bgtrans>1</bgtrans><cycletime>6</cycletime>")},
        {"White Cross Fade", 3, 44000, 50000, 2000, 0, {}, {}},

        {"Sparkle", 4, 0, 25000, 0, 2000,
         {{"m_sparkleColor", colour(255, 255, 255)}, {"m_bgTransparency", true}}, {}},
        {"Sparkle Group", 4, 25000, 50000, 2000, 0, {{"m_bgTransparency", true}}, {}},
        {"Streak", 5, 0, 17000, 0, 2000, {{"m_bgTransparency", true}, {"m_cycleTime", 3.0}}, {}},
        {"Sweep", 5, 17000, 34000, 2000, 2000, {{"m_bgTransparency", true}, {"m_cycleTime", 4.0}}, {}},
        {"Meta Effect", 5, 34000, 50000, 2000, 0, {}, {}},
        {"Selection", 6, 47000, 50000, 2500, 0,
         {{"m_fgColor", colour(255, 0, 0)}, {"m_bgColor", colour(0, 0, 40)}}, {}},
    };
}

// The nested meta effect's children play on two zones, relative to its begin.
bool addNestedChildren(Effect *meta, QString *error)
{
    auto *nested = qobject_cast<MetaEffect *>(meta);
    if (!nested)
        return false;
    // The children overlap from 5000 to 9000, and the second ends at 16000, the length of the meta
    // effect's cue (34000 to 50000).
    Effect *fixed = makeEffect("Fixed Color", commonElements("Fixed Color", FirstZoneGroup, 0, 0, 9000, 1000, 1000),
                               {{"m_color", colour(0, 255, 200)}}, error);
    Effect *fade = makeEffect("Cross Fade", commonElements("Cross Fade", FirstZoneGroup + 1, 0, 5000, 16000, 1000, 0),
                              {{"m_startcolor", colour(255, 0, 80)}, {"m_endcolor", colour(80, 255, 0)}}, error);
    // Both are made before either is added, so a failure leaves the meta effect without children.
    // Deleting the null one does nothing.
    if (!fixed || !fade) {
        delete fixed;
        delete fade;
        return false;
    }
    nested->addEffect(fixed);
    nested->addEffect(fade);
    nested->updateEndTime();
    return true;
}

bool writeAssets(const QString &assetDir, QString *imageFile, QString *animationDir)
{
    QDir dir(assetDir);
    // This creates the asset folder itself too, if it is missing.
    if (!dir.mkpath(QStringLiteral("animation")))
        return false;
    *imageFile = dir.filePath(QStringLiteral("scroll.png"));
    *animationDir = dir.filePath(QStringLiteral("animation"));

    QImage image(256, 128, QImage::Format_RGB32);
    // Bands of 16 rows alternate, black first. In the coloured ones the hue follows x once round
    // the circle: x = 128 gives 180, and the last column, 255, gives 358.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, (y / 16) % 2 ? QColor::fromHsv((x * 360 / 256) % 360, 255, 255)
                                                   : QColor(Qt::black));
    }
    if (!image.save(*imageFile))
        return false;

    // The hue moves by 30 per picture, from 0 to 330, while the disc's centre moves from x = 8 to
    // 85. With a radius of 20 it is cut off by the left edge at first and by the right edge at
    // last. The files are numbered from 1.
    for (int frame = 0; frame < 12; ++frame) {
        QImage picture(96, 96, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setBrush(QColor::fromHsv(frame * 30, 255, 255));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(8 + frame * 7, 48), 20, 20);
        // The painter has to let go of the picture before it is saved and destroyed.
        painter.end();
        if (!picture.save(dir.filePath(QStringLiteral("animation/frame_%1.png").arg(frame + 1))))
            return false;
    }
    return true;
}

} // namespace

// An empty result means failure. The error pointer must be valid, while summary may be null and is
// filled only when all effects were made.
QByteArray showFile(const QString &assetDir, bool wallClockEffects, Summary *summary, QString *error)
{
    QString imageFile;
    QString animationDir;
    if (!writeAssets(assetDir, &imageFile, &animationDir)) {
        *error = QStringLiteral("cannot write the pictures to %1").arg(assetDir);
        return {};
    }

    MetaEffect root(nullptr, 0);
    root.setLoop(true);
    // Filled in the order of Rows, so that a cue's row number indexes both.
    std::vector<std::unique_ptr<RowData>> rows;
    for (const Row &row : Rows)
        rows.push_back(std::make_unique<RowData>(row.group, row.priority, QLatin1String(row.label)));

    Summary s;
    for (const Cue &cue : cues(imageFile, animationDir)) {
        // Without this cue the show has 17 top-level effects instead of 18, and its row stays
        // empty from 25000 on.
        if (!wallClockEffects && QLatin1String(cue.type) == QLatin1String("Sparkle Group"))
            continue;
        const Row &row = Rows[cue.row];
        const QString elements = commonElements(cue.type, row.group, row.priority, cue.begin, cue.end,
                                                cue.fadeIn, cue.fadeOut)
                + cue.elements;
        Effect *effect = makeEffect(cue.type, elements, cue.properties, error);
        if (!effect)
            return {};
        // The effect is not under the root yet, so it is deleted here when its children cannot be
        // made.
        if (QLatin1String(cue.type) == QLatin1String("Meta Effect") && !addNestedChildren(effect, error)) {
            delete effect;
            return {};
        }
        root.addEffect(effect);
        rows[size_t(cue.row)]->getEffects()->append(effect);
        s.types.append(QLatin1String(cue.type));
        ++s.effects;
    }
    root.updateEndTime();

    // Plain pointers for the writer; the rows stay owned by the vector above, which lives until
    // the function returns.
    QList<RowData *> rowList;
    for (const auto &row : rows)
        rowList.append(row.get());
    s.rows = int(rowList.size());
    if (summary)
        *summary = s;
    return ShowFile::write(root, rowList);
}

} // namespace ShowScript
