// Two charts side by side on one picture, each with its axes, ticks and
// labels, and one legend under both. Every line carries the values it draws
// (data-values) and every chart the range of its axis (data-y-min and
// data-y-max), so that what is plotted can be checked against the numbers.
#include "command_line/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "command_line/reports.h"
#include "text/escape.h"

namespace velk {

namespace {

// The drawing is laid out in whole SVG user units, with y growing downwards from the top edge.
constexpr int kChartWidth = 420;   // the plotting area of one chart
constexpr int kChartHeight = 300;
constexpr int kLeftMargin = 80;    // room for the tick labels and the axis title
constexpr int kGap = 110;          // between the two charts
constexpr int kTop = 66;           // room for the subtitle above the titles
constexpr int kSubtitleTop = 20;
// 436 with these values. The 70 units below the plots hold the tick labels, 20 below the frame,
// and the axis title, 42 below it; a smaller figure would run the legend into them.
constexpr int kLegendTop = kTop + kChartHeight + 70;
constexpr int kLegendRow = 22;
// 80 + 840 + 110 + 30 = 1060. The second chart starts at 610 and ends at 1030, so the last 30
// units are its right margin.
constexpr int kPictureWidth = kLeftMargin + 2 * kChartWidth + kGap + 30;
constexpr double kElevationTick = 15.0;  // degrees between the ticks of the elevation axis

// Colours that stay apart on screen and in print; after ten of them the
// lines are told apart by their dashes as well.
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr const char* kDashes[] = {"", "8 4", "2 3", "8 3 2 3"};

// A coordinate with two decimals, enough for drawing. The values meant for checking go through
// CsvNumber instead.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// An axis from a little below the least to a little above the greatest
// value, in steps of 1, 2, 2.5 or 5 times a power of ten.
struct Axis {
  double Low;
  double High;
  double Step;
};

// The step is the smallest of the round ones that is at least a fifth of the range, and both ends
// move outwards to multiples of it. For 3 to 14 a fifth is 2.2, the step 2.5 and the axis 2.5 to
// 15. An end already on a multiple stays where it is.
Axis AxisFor(double low, double high) {
  // Callers start from low = INFINITY and high = -INFINITY, so with no finite value the two are
  // still crossed here. The negated test catches NaN as well.
  if (!(low <= high)) return {0.0, 1.0, 0.25};
  // Equal or nearly equal values would give a range of about zero, whose logarithm and step are
  // useless. Widening by one each way turns 5 to 5 into 4 to 6, with a step of 0.5.
  if (high - low < 1e-9 * std::max(1.0, std::fabs(high))) {
    low -= 1.0;
    high += 1.0;
  }
  const double rough = (high - low) / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // Used when no factor is large enough: for 12 to 47 the rough step is 7, beyond 5 times 1, so
  // the step is 10 and the axis 10 to 50.
  double step = power * 10.0;
  for (const double factor : {1.0, 2.0, 2.5, 5.0})
    if (factor * power >= rough) {
      step = factor * power;
      break;
    }
  return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

// What differs between the two charts. Values is a pointer to member that picks the column of each
// ChartSeries to plot. Title and Unit are written into the SVG without XmlText, so they must hold
// no markup characters.
struct Chart {
  const char* Title;
  const char* Unit;
  int Left;
  std::vector<long double> ChartSeries::*Values;
};

// Builds one chart as an SVG group. The vertical axis is fitted to this chart's own values, while
// the horizontal one comes from the caller. The column chosen by chart.Values must have at least
// as many entries as Elevations, since both are read by the same index.
std::string DrawChart(const Chart& chart, const std::vector<ChartSeries>& series, const ChartAxis& across) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const ChartSeries& line : series)
    for (const long double value : line.*chart.Values)
      if (std::isfinite(value)) {
        low = std::min(low, static_cast<double>(value));
        high = std::max(high, static_cast<double>(value));
      }
  const Axis axis = AxisFor(low, high);
  // Linear from across.Low at the left edge to across.High at the right: on a 0 to 90 axis with
  // Left 80, 45 lands at 290. The two ends must differ.
  const auto x = [&](double elevation) {
    return chart.Left + kChartWidth * (elevation - across.Low) / (across.High - across.Low);
  };
  // Measured down from axis.High because SVG's y grows downwards, so the greatest value is at the
  // top.
  const auto y = [&](double value) { return kTop + kChartHeight * (axis.High - value) / (axis.High - axis.Low); };

  std::string svg = "<g class=\"chart\" data-y-min=\"" + CsvNumber(axis.Low) + "\" data-y-max=\"" +
                    CsvNumber(axis.High) + "\" data-left=\"" + std::to_string(chart.Left) + "\" data-top=\"" +
                    std::to_string(kTop) + "\" data-width=\"" + std::to_string(kChartWidth) + "\" data-height=\"" +
                    std::to_string(kChartHeight) + "\">\n";
  svg += "<text class=\"title\" x=\"" + Number(chart.Left + kChartWidth / 2.0) + "\" y=\"" +
         std::to_string(kTop - 20) + "\" text-anchor=\"middle\" font-size=\"16\">" + chart.Title + " (" + chart.Unit +
         ")</text>\n";
  // Grid and ticks of both axes.
  const int acrossTicks = static_cast<int>(std::lround((across.High - across.Low) / across.Tick));
  for (int k = 0; k <= acrossTicks; ++k) {
    const double at = across.Low + k * across.Tick;
    char label[32];
    // A tick meant to be zero can come out as a tiny rounding residue, which %g would print in
    // exponent form.
    std::snprintf(label, sizeof label, "%g", std::fabs(at) < across.Tick * 1e-9 ? 0.0 : at);
    svg += "<line x1=\"" + Number(x(at)) + "\" y1=\"" + std::to_string(kTop) + "\" x2=\"" + Number(x(at)) +
           "\" y2=\"" + std::to_string(kTop + kChartHeight + 5) + "\" stroke=\"#dddddd\"/>\n";
    svg += "<text x=\"" + Number(x(at)) + "\" y=\"" + std::to_string(kTop + kChartHeight + 20) +
           "\" text-anchor=\"middle\" font-size=\"12\">" + label + "</text>\n";
  }
  const int ticks = static_cast<int>(std::lround((axis.High - axis.Low) / axis.Step));
  for (int k = 0; k <= ticks; ++k) {
    const double value = axis.Low + k * axis.Step;
    char label[32];
    std::snprintf(label, sizeof label, "%g", std::fabs(value) < axis.Step * 1e-9 ? 0.0 : value);
    svg += "<line x1=\"" + Number(chart.Left - 5) + "\" y1=\"" + Number(y(value)) + "\" x2=\"" +
           Number(chart.Left + kChartWidth) + "\" y2=\"" + Number(y(value)) + "\" stroke=\"#dddddd\"/>\n";
    svg += "<text x=\"" + Number(chart.Left - 8) + "\" y=\"" + Number(y(value) + 4) +
           "\" text-anchor=\"end\" font-size=\"12\">" + label + "</text>\n";
  }
  // The frame follows the grid so that it paints over the grey lines at the edges.
  svg += "<rect x=\"" + std::to_string(chart.Left) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
         std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
         "\" fill=\"none\" stroke=\"#000000\"/>\n";
  svg += "<text x=\"" + Number(chart.Left + kChartWidth / 2.0) + "\" y=\"" +
         std::to_string(kTop + kChartHeight + 42) +
         "\" text-anchor=\"middle\" font-size=\"13\">" + XmlText(across.Title) + "</text>\n";
  svg += "<text transform=\"translate(" + Number(chart.Left - 55) + " " + Number(kTop + kChartHeight / 2.0) +
         ") rotate(-90)\" text-anchor=\"middle\" font-size=\"13\">" + chart.Unit + "</text>\n";

  for (size_t s = 0; s < series.size(); ++s) {
    std::string points;
    std::string values;
    for (size_t i = 0; i < series[s].Elevations.size(); ++i) {
      const long double value = (series[s].*chart.Values)[i];
      // Written before the finite test, so data-values has an entry for each point, even one the
      // line leaves out.
      values += (i > 0 ? " " : "") + CsvNumber(value);
      // A skipped point leaves no gap: the polyline joins its neighbours directly.
      if (!std::isfinite(value)) continue;
      points += (points.empty() ? "" : " ") + Number(x(series[s].Elevations[i])) + "," +
                Number(y(static_cast<double>(value)));
    }
    // The dash changes after each full round of ten colours: series 23 has colour index 3 and dash
    // index 2. After 40 series the pairs repeat. The legend must use the same formula.
    const char* dash = kDashes[(s / std::size(kColours)) % std::size(kDashes)];
    svg += "<polyline class=\"series\" data-table=\"" + XmlText(series[s].Name) + "\" data-values=\"" + values +
           "\" points=\"" + points + "\" fill=\"none\" stroke=\"" + kColours[s % std::size(kColours)] +
           "\" stroke-width=\"2\"" + (*dash != '\0' ? std::string(" stroke-dasharray=\"") + dash + "\"" : "") +
           "/>\n";
  }
  return svg + "</g>\n";
}

}  // namespace

ChartAxis ElevationAxis() { return {0.0, 90.0, kElevationTick, "antenna elevation (degrees)"}; }

// Here the Elevations of the series hold spacings, and the axis is rounded outwards like a
// vertical one.
ChartAxis SpacingAxis(const std::vector<ChartSeries>& series, bool metres) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const ChartSeries& line : series)
    for (const double spacing : line.Elevations) {
      low = std::min(low, spacing);
      high = std::max(high, spacing);
    }
  const Axis axis = AxisFor(low, high);
  return {axis.Low, axis.High, axis.Step, metres ? "spacing (m)" : "spacing (wavelengths)"};
}

std::string SvgChart(const std::vector<ChartSeries>& series, bool systemGainOverTemperature,
                     const std::string& subtitle, const ChartAxis& axis) {
  const int legendColumns = 3;
  // Division rounded up: 7 series need 3 rows.
  const int legendRows = static_cast<int>((series.size() + legendColumns - 1) / legendColumns);
  // At least one row is reserved, so a picture without series is still 478 high.
  const int height = kLegendTop + std::max(1, legendRows) * kLegendRow + 20;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + std::to_string(kPictureWidth) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(kPictureWidth) + " " +
         std::to_string(height) + "\" font-family=\"sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text class=\"subtitle\" x=\"" + std::to_string(kLeftMargin) + "\" y=\"" + std::to_string(kSubtitleTop) +
         "\" font-size=\"12\">" + XmlText(subtitle) + "</text>\n";
  svg += DrawChart({"Total temperature", "K", kLeftMargin, &ChartSeries::TotalTemperature}, series, axis);
  svg += DrawChart({systemGainOverTemperature ? "System G/T" : "G/T", "dB/K", kLeftMargin + kChartWidth + kGap,
                    &ChartSeries::GainOverTemperature},
                   series, axis);
  svg += "<g class=\"legend\">\n";
  const int columnWidth = (kPictureWidth - kLeftMargin) / legendColumns;
  for (size_t s = 0; s < series.size(); ++s) {
    // Entries fill each row from left to right: series 4 goes to the second column of the second
    // row, at 406, 458.
    const int left = kLeftMargin + static_cast<int>(s % legendColumns) * columnWidth;
    const int top = kLegendTop + static_cast<int>(s / legendColumns) * kLegendRow;
    const char* dash = kDashes[(s / std::size(kColours)) % std::size(kDashes)];
    svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top) + "\" x2=\"" +
           std::to_string(left + 30) + "\" y2=\"" + std::to_string(top) + "\" stroke=\"" +
           kColours[s % std::size(kColours)] + "\" stroke-width=\"2\"" +
           (*dash != '\0' ? std::string(" stroke-dasharray=\"") + dash + "\"" : "") + "/>\n";
    svg += "<text x=\"" + std::to_string(left + 38) + "\" y=\"" + std::to_string(top + 4) + "\" font-size=\"13\">" +
           XmlText(series[s].Label) + "</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace velk
