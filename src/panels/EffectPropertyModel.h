#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QVariant>

class Effect;

// The property table of one effect: a row per declared property of the
// effect's class (the object name, the five base properties, then the
// type's own), column 0 the caption, column 1 the value. It reads the effect
// and never writes it: an edit is converted, clamped and sent out as one
// change request, which the show applies as an undoable step.
class EffectPropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // A property's key is the value named exactly like the property; the
    // show tests some of them, so the numbers are part of the interface.
    enum members {
        m_fgColor, m_bgColor, m_color, m_type, m_begin, m_cycleTime, m_end, m_fadein,
        m_fadeout, Duration, m_reverse, m_reverseDir, m_reverseColor, m_time, m_startcolor,
        m_endcolor, m_groupoffset, m_cycletime, m_starttrans, m_endtrans, m_sparkleTransparency,
        m_bgTransparency, m_width, m_fTail, m_rTail, m_wrap, m_fgTransparency, m_decayRate,
        m_sparkleColor, m_density, m_timeConstant, m_transparentColor, m_smooth,
        m_transparentEnabled, m_loadButton, m_animationDir, m_preload, m_fps, m_xOffset,
        m_yOffset, m_scale, m_rainbowDir, m_cycleDir, m_centerX, m_centerY, m_cw, m_direction,
        m_startScale, m_colors, m_palette, m_totalTime, m_imageFile, m_period, m_cycleCount
    };
    Q_ENUM(members)

    explicit EffectPropertyModel(Effect *effect);

    Effect *effect() const { return m_effect; }
    // Tells the views that every value may have changed: the model reads the
    // effect, which the show changes (one change can move another value, as
    // a palette its cycle time).
    void effectChanged();
    // The key of a property name, -1 when it has none.
    static int keyOf(const char *propertyName);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void signalPropertyChanged(Effect *effect, QVariant value, int enumValue, QString propertyName);

private:
    QVariant valueData(int key, const QVariant &value, int role) const;

    QHash<QString, QString> m_labels;
    Effect *m_effect;
    const QMetaObject *m_metaObject;
};
