#pragma once

// The chart of the common statistics ("Общие отчеты"): one series per row of
// the variant table in content/partners/PartnerStats.h over a date axis, the
// chosen variant's series shown, the legend at the bottom.
//
// Qt Charts draws no third dimension. The "3D" state here is a raised look:
// a shaded plot area, series outlined in a darker shade with a wider pen and
// no point markers; the flat state draws plain series and shows the point
// markers of the line series.

#include "content/partners/PartnerStats.h"

#include <QChartView>

class QPrinter;

namespace content {

class PartnerChart : public QChartView
{
    Q_OBJECT
public:
    explicit PartnerChart(QWidget *parent = nullptr);

    // The days drawn; the chosen variant stays.
    void setDays(const QList<content::partners::CommonStatDay> &days);
    // Shows the variant's series (-1: none) and its text as the title.
    void showVariant(int index);
    int variant() const { return m_variant; }
    void setThreeD(bool on);
    bool isThreeD() const { return m_threeD; }

    // The series shown now, in the variant's order.
    QList<QAbstractSeries *> shownSeries() const;
    // Whether the point markers of the line series show.
    bool markersShown() const;

    // The date axis's labels as it spreads them now (one per tick).
    QStringList dayLabels() const;

    // Draws the chart onto the printer's page.
    void print(QPrinter &printer);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    // The days' labels on whole days, as many as the width holds.
    void fitDayAxis();
    void applyLook();

    QList<content::partners::CommonStatDay> m_days;
    QList<QList<QAbstractSeries *>> m_series; // per variant
    int m_variant = -1;
    bool m_threeD = true;
};

} // namespace content
