#pragma once

#include "show/Effect.h"
#include "show/effects/GroupLights.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

// A line of text scrolled across the fixtures of the target group: the
// group's bounding box is a square window of fontsize x fontsize sample
// points that slides along a raster of the text once per cycle; each
// fixture shows the foreground colour where the raster has ink and the
// background colour elsewhere. Its settings come only from a show file.
class XYTextEffect : public Effect
{
    Q_OBJECT
public:
    static constexpr double DefaultCycleTime = 5.0;
    static constexpr int DefaultFontSize = 100;
    // The family drawn with when the show names none: a font that is
    // installed wherever the application runs.
    static constexpr QLatin1String DefaultFontFamily {"DejaVu Sans"};
    // A raster pixel whose red component is above this is ink.
    static constexpr int InkThreshold = 64;
    // The largest raster drawn (256 MiB at 32 bits a pixel, the bound the
    // toolkit sets for images read from files): a font size read from a show
    // file must not exhaust the memory.
    static constexpr qint64 MaxRasterPixels = qint64(1) << 26;
    // The longest text drawn: laying out and drawing a text takes time and
    // memory with its length, and a text read from a show file must not hold
    // up the show's opening, whatever its font size and script. A plain
    // letter costs a few microseconds, but a combining mark stacked on the
    // marks before it, or a letter of a script shaped in clusters, up to ten
    // times as much: this many of them take about half a second.
    static constexpr qsizetype MaxTextLength = qsizetype(1) << 15;
    // What drawing a text costs beyond its characters, counted as
    // characters: its font, layout and raster.
    static constexpr qsizetype DrawOverhead = 16;
    // A character from the combining marks on (U+0300: the marks and the
    // scripts shaped in clusters) costs up to this many plain letters.
    static constexpr qsizetype ClusterCost = 8;
    // What the texts of one show file may cost together (TextDrawBudget):
    // as much as the costliest text alone, so that a show of plain texts may
    // hold that many times more letters than a show of marks.
    static constexpr qsizetype ShowTextCharacters = ClusterCost * (MaxTextLength + DrawOverhead);
    static constexpr qint64 ShowRasterPixels = MaxRasterPixels;

    // What laying out and drawing the text costs, counted in plain letters.
    static qsizetype drawCost(QStringView text);

    XYTextEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    QString text() const { return m_text; }
    QString fontName() const { return m_fontName; }
    int fontSize() const { return m_fontSize; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool smooth() const { return m_smooth; }
    double cycleTime() const { return m_cycleTime; }
    QColor fgColor() const { return m_fgColor; }
    bool fgTransparency() const { return m_fgTransparency; }
    QColor bgColor() const { return m_bgColor; }
    bool bgTransparency() const { return m_bgTransparency; }
    QFont font() const { return m_font; }

    // The text drawn white on black, fontsize pixels tall and as wide as the
    // text; null for an empty text, a size below 1, a refused text, or
    // without a GUI application to draw fonts with.
    const QImage &textImage() const { return m_textImage; }
    // The text was not drawn: it is longer than MaxTextLength, its raster
    // would hold more than MaxRasterPixels, or it does not fit what is left
    // of the TextDrawBudget open while it is read. The effect then shows only
    // its background, as for an empty text.
    bool rasterRefused() const { return m_rasterRefused; }
    // How often the raster has been drawn: once each time the effect reads
    // settings that change it, however many of them the element holds.
    int rasterDraws() const { return m_rasterDraws; }
    // How often the fixtures' places in the window have been worked out.
    int gridPasses() const { return m_gridPasses; }
    int lightCount() const { return m_targets.count(); }
    // Each fixture's sample column and row within the window.
    const std::vector<int> &gridX() const { return m_gridX; }
    const std::vector<int> &gridY() const { return m_gridY; }
    // Column of the raster under the window's left edge at the last frame.
    double scroll() const { return m_scroll; }

private:
    void drawRaster();
    void computeGrid();
    // Red component of the sample at (column, row); -1 outside the raster.
    int sampleRed(qint64 column, qint64 row) const;
    int redAt(int column, int row) const;

    QString m_text;
    QString m_fontName;
    int m_fontSize = DefaultFontSize;
    bool m_bold = false;
    bool m_italic = false;
    bool m_smooth = false;
    double m_cycleTime = DefaultCycleTime;
    QColor m_fgColor;
    bool m_fgTransparency = false;
    QColor m_bgColor;
    bool m_bgTransparency = false;
    QFont m_font;
    QImage m_textImage;
    // The raster is drawn again only when what it shows changed, and while
    // an element is read only once, from all of its settings.
    bool m_rasterDirty = true;
    bool m_readingXml = false;
    bool m_rasterRefused = false;
    int m_rasterDraws = 0;
    int m_gridPasses = 0;
    GroupLights m_targets;
    std::vector<int> m_gridX;
    std::vector<int> m_gridY;
    int m_rasterWidth = 0;
    int m_rasterHeight = 0;
    double m_scroll = 0.0;
    int m_minX = 0;
    int m_minY = 0;
    int m_maxX = 0;
    int m_maxY = 0;
};
