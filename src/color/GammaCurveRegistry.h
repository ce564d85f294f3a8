#pragma once

#include <QtGlobal>

#include <array>
#include <map>
#include <memory>
#include <vector>

// An output curve for DMX values: optional lookup tables from a 16-bit
// index to an 8-bit and a 16-bit output. Without a table the index passes
// through (its low byte for 8-bit output), so the base curve is the identity.
class Curve
{
public:
    Curve() = default;
    virtual ~Curve() = default;
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;

    // Fills the lookup tables; nothing for the identity curve.
    virtual void build() {}

    quint8 lookup8(quint16 index) const;
    quint16 lookup16(quint16 index) const;

    bool hasTable8() const { return !m_table8.empty(); }
    bool hasTable16() const { return !m_table16.empty(); }

protected:
    // Both tables from the 16-bit outputs at the 256 8-bit input levels:
    // linear interpolation between neighbours for the 16-bit table, each
    // output rounded to its high byte for the 8-bit table.
    void expandTable(const std::array<quint16, 256> &outputs);

private:
    std::vector<quint8> m_table8;    // 256 entries or none
    std::vector<quint16> m_table16;  // 65536 entries or none
};

// The normal LED gamma: 65520 at full input.
class GammaCurveVTNormal : public Curve
{
public:
    GammaCurveVTNormal();
    void build() override;
};

// A steeper curve that dims like an incandescent lamp.
class GammaCurveTungsten : public Curve
{
public:
    GammaCurveTungsten();
    void build() override;
};

// Process-wide output curves by id, built (tables expanded) on first use and
// kept until the process ends.
class GammaCurveRegistry
{
public:
    static constexpr int IdentityCurveId = 0;
    static constexpr int VTNormalCurveId = 1;
    static constexpr int TungstenCurveId = 2;

    static GammaCurveRegistry *instance();

    // The curve of that id; the identity curve for an id without one.
    const Curve *curve(int curveId) const;

private:
    GammaCurveRegistry();

    std::map<int, std::unique_ptr<Curve>> m_curves;
};
