/*
 * Builds line charts with one fixed look: lineChart makes the chart and its series, and dateAxis
 * then adds a date axis to that chart and attaches the series to it.
 */
#include "widgets/ChartLook.h"

#include "platform/RegionalSettings.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPen>

QChart* ChartLook::lineChart(QLineSeries** series) {
    auto* line = new QLineSeries;
    line->setPen(QPen(Qt::red, 2));
    line->setPointsVisible(false);
    line->setPointLabelsVisible(false);

    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);
    chart->setLocale(RegionalSettings::numberLocale());
    chart->addSeries(line);
    chart->legend()->hide();
    chart->setTitle(QString());
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // In object bounding mode the gradient runs from the top edge (0) to the bottom edge (1) of
    // the background, whatever size the chart has.
    QLinearGradient shade(0, 0, 0, 1);
    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
    shade.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
    shade.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(shade);
    *series = line;
    return chart;
}

QDateTimeAxis* ChartLook::dateAxis(QChart* chart, QLineSeries* series) {
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("dd.MM.yy"));
    axis->setLabelsAngle(-90);
    // The axis is added to the chart before the series attaches to it, as Qt Charts requires.
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    return axis;
}
