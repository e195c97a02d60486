// A one-page A4 report as a PDF: a title, blocks of label/value rows in two
// columns, a verdict, line charts with horizontal reference lines, and notes.
// The application says what the page holds; the platform lays it out and
// draws it.  The file is written to "<path>.part" and renamed to <path> only
// when complete, so a reader never sees half a report.
//
// Implemented over Qt (QPdfWriter, QPainter) in platform/qt/report_page.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ReportRow {
  std::string label;
  std::string value;
};

struct ReportBlock {
  std::string heading;
  std::vector<ReportRow> rows;
};

// Solid blue (a reference), dashed or dotted red (limits), green (a centre line).
enum class ReportLineStyle { Solid, Dashed, Dotted, Centre };

struct ReportChartLine {
  std::string label;  // drawn at the line's right end
  double value = 0;
  ReportLineStyle style = ReportLineStyle::Solid;
};

struct ReportChart {
  std::string title;
  std::string unit;  // of the y axis
  std::vector<double> values;          // one point each, x = 1 + xOffset, 2 + xOffset, ...
  std::size_t xOffset = 0;             // e.g. 1 for moving ranges, which start at the second value
  std::vector<std::size_t> marked;     // indices drawn as alarms
  std::vector<ReportChartLine> lines;
  double heightShare = 1.0;            // of the space the charts share
};

struct ReportPage {
  std::string title;
  std::string subtitle;
  std::vector<ReportBlock> left, right;  // the two columns
  std::string verdict;
  std::string verdictReason;
  bool verdictGood = false;
  std::vector<ReportChart> charts;
  std::vector<std::string> notes;   // small print under the charts
  std::string footer;               // date, time
  std::string signature;            // the "checked by" line
};

// 0 written; -1 the file could not be written (nothing is left behind).
int WriteReportPdf(const ReportPage& page, const char* path);
