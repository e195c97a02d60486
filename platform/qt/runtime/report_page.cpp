// The one-page report over QPdfWriter: A4 portrait, laid out top to bottom
// in millimetres (title, two columns of blocks, the verdict, the charts
// taking the space left, notes, footer and signature line).
#include "platform/report_page.h"

#include "platform/qt/runtime/app_text.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qx::ui {
namespace {

// Every length on the page is in device units at this resolution, and Mm converts millimetres to
// them; for example, the 15 mm margin becomes 15 × 300 / 25.4 ≈ 177 units.
constexpr int kDpi = 300;
constexpr double kMargin = 15;      // mm on every side
constexpr double kColumnGap = 6;    // mm between the two columns
constexpr double kLabelShare = 0.46;  // of a column, for the labels
constexpr double kAxisLeft = 17;    // mm for the y axis labels
constexpr double kLabelsRight = 30; // mm for the line labels

double Mm(double mm) { return mm * kDpi / 25.4; }

QFont Font(double points, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// Draws `text` wrapped into the width from (x, y); the height used.
double Wrapped(QPainter& p, const QFont& font, double x, double y, double width, const QString& text,
               int flags = Qt::AlignLeft) {
  p.setFont(font);
  // The box is 1e6 units tall so that its height never cuts the wrapped text; boundingRect
  // measures the height the wrapped text needs, and the text is then drawn into exactly that
  // height, which is what the caller adds to its y.
  const QRectF box(x, y, width, 1e6);
  const QRectF used = p.boundingRect(box, flags | Qt::TextWordWrap, text);
  p.drawText(QRectF(x, y, width, used.height()), flags | Qt::TextWordWrap, text);
  return used.height();
}

// Stacks each block (heading, rule, rows) down from y and returns the y below the last block. The
// heading's rule sits 0.4 mm above the first row, inside the 0.8 mm gap after the heading.
double Blocks(QPainter& p, const std::vector<ReportBlock>& blocks, double x, double y, double width) {
  const QFont heading = Font(9.5, true), body = Font(8.5);
  const double rowGap = Mm(0.6);
  for (const ReportBlock& b : blocks) {
    p.setPen(Qt::black);
    y += Wrapped(p, heading, x, y, width, fromApp(b.heading)) + Mm(0.8);
    p.setPen(QPen(QColor(170, 170, 170), Mm(0.15)));
    p.drawLine(QPointF(x, y - Mm(0.4)), QPointF(x + width, y - Mm(0.4)));
    for (const ReportRow& r : b.rows) {
      p.setPen(QColor(70, 70, 70));
      // The label takes 46% of the column less 1.5 mm of gap, and the value takes the rest. A row
      // is as tall as the taller of the two wrapped texts, so a long label or value never overlaps
      // the next row.
      const double labelWidth = width * kLabelShare;
      const double h1 = Wrapped(p, body, x, y, labelWidth - Mm(1.5), fromApp(r.label));
      p.setPen(Qt::black);
      const double h2 = Wrapped(p, body, x + labelWidth, y, width - labelWidth, fromApp(r.value));
      y += std::max(h1, h2) + rowGap;
    }
    y += Mm(3);
  }
  return y;
}

// 1, 2 or 5 times a power of ten, about range / count.
double NiceStep(double range, int count) {
  // For example, range 7.3 with count 5 gives raw 1.46 and power 1, and the first multiple that
  // reaches it is 2, so the step is 2. A raw of exactly 10 gives power 10 and a step of 10.
  const double raw = range / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

QString Number(double v, double step) {
  // The number of decimals follows the step's magnitude, clamped to 0..4: a step of 0.2 gives
  // floor(log10) = -1 and so 1 decimal, while a step of 5 gives 0 decimals.
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 4);
  return QString::number(v, 'f', decimals);
}

void Chart(QPainter& p, const ReportChart& c, const QRectF& area) {
  p.setPen(Qt::black);
  const double titleHeight = Wrapped(p, Font(9.5, true), area.left(), area.top(), area.width(), fromApp(c.title));
  const QFont small = Font(7);
  const QFontMetricsF fm(small, p.device());
  // The plot leaves kAxisLeft on the left for y labels and kLabelsRight on the right for line
  // labels. It starts 1.5 mm below the title and leaves one small-font line plus 2 mm at the
  // bottom for the x labels.
  const QRectF plot(area.left() + Mm(kAxisLeft), area.top() + titleHeight + Mm(1.5),
                    area.width() - Mm(kAxisLeft + kLabelsRight),
                    area.height() - titleHeight - Mm(1.5) - fm.height() - Mm(2));
  // The range covers the values and the reference lines, so every line falls inside the plot. With
  // no values and no lines, the range is 0..1, and a flat range is widened by 1 each way.
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (double v : c.values) lo = std::min(lo, v), hi = std::max(hi, v);
  for (const ReportChartLine& l : c.lines) lo = std::min(lo, l.value), hi = std::max(hi, l.value);
  if (lo > hi) lo = 0, hi = 1;
  if (hi - lo < 1e-9) lo -= 1, hi += 1;
  // 6% of the range is added above and below so that extreme points do not sit on the frame.
  const double pad = (hi - lo) * 0.06;
  lo -= pad, hi += pad;
  // n is the last x position drawn. It is at least 2, so the n - 1 in X is never zero; X puts
  // position 1 on the left edge and position n on the right edge. For example, 20 values with
  // xOffset 1 give n = 21.
  const std::size_t n = std::max<std::size_t>(c.values.size() + c.xOffset, 2);
  auto X = [&](double i) { return plot.left() + plot.width() * (i - 1) / static_cast<double>(n - 1); };
  auto Y = [&](double v) { return plot.bottom() - plot.height() * (v - lo) / (hi - lo); };

  p.setFont(small);
  // Grid and y labels.
  const double yStep = NiceStep(hi - lo, 5);
  // Grid lines start at the first multiple of yStep at or above lo and stop at hi.
  for (double v = std::ceil(lo / yStep) * yStep; v <= hi; v += yStep) {
    p.setPen(QPen(QColor(225, 225, 225), Mm(0.12)));
    p.drawLine(QPointF(plot.left(), Y(v)), QPointF(plot.right(), Y(v)));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), Y(v) - fm.height() / 2, Mm(kAxisLeft) - Mm(1.5), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, Number(v, yStep));
  }
  // x labels: measurement numbers.
  const double xStep = std::max(1.0, NiceStep(static_cast<double>(n), 10));
  std::vector<double> ticks{1};
  for (double i = xStep; i <= static_cast<double>(n); i += xStep)
    if (i > 1) ticks.push_back(i);
  for (double i : ticks) {
    p.drawText(QRectF(X(i) - Mm(6), plot.bottom() + Mm(0.8), Mm(12), fm.height()), Qt::AlignCenter,
               QString::number(i, 'f', 0));
  }
  p.setPen(QPen(Qt::black, Mm(0.2)));
  p.drawRect(plot);
  if (!c.unit.empty()) {
    p.save();
    // The origin moves to the left edge at the plot's vertical middle and turns by -90°, so the
    // unit reads bottom to top, centred on the plot's height.
    p.translate(area.left() + fm.height() * 0.2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter, fromApp(c.unit));
    p.restore();
  }
  // Reference lines with their labels, pushed apart where they would overlap.
  std::vector<std::pair<double, QString>> labels;
  for (const ReportChartLine& l : c.lines) {
    // Solid lines are blue and Centre lines green; Dashed and Dotted lines are red and take the
    // matching pen pattern, and every other style is drawn solid.
    const QColor colour = l.style == ReportLineStyle::Solid    ? QColor(0, 90, 200)
                          : l.style == ReportLineStyle::Centre ? QColor(0, 140, 60)
                                                               : QColor(200, 60, 40);
    QPen pen(colour, Mm(0.3));
    pen.setStyle(l.style == ReportLineStyle::Dashed  ? Qt::DashLine
                 : l.style == ReportLineStyle::Dotted ? Qt::DotLine
                                                      : Qt::SolidLine);
    p.setPen(pen);
    p.drawLine(QPointF(plot.left(), Y(l.value)), QPointF(plot.right(), Y(l.value)));
    labels.emplace_back(Y(l.value), fromApp(l.label));
  }
  // The labels are sorted top to bottom, and each one is pushed down to at least one line height
  // below the one before it. Only the labels move, not the lines, so a label can end up below its
  // line or even below the plot.
  std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const double spacing = fm.height();
  for (std::size_t i = 1; i < labels.size(); ++i)
    labels[i].first = std::max(labels[i].first, labels[i - 1].first + spacing);
  p.setPen(Qt::black);
  for (const auto& [y, text] : labels)
    p.drawText(QRectF(plot.right() + Mm(1.2), y - spacing / 2, Mm(kLabelsRight) - Mm(1.2), spacing),
               Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, Mm(kLabelsRight) - Mm(1.5)));
  // The values.
  if (c.values.empty()) return;
  QPainterPath path;
  // Value index i sits at x position i + 1 + xOffset.
  auto At = [&](std::size_t i) { return QPointF(X(static_cast<double>(i + 1 + c.xOffset)), Y(c.values[i])); };
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    const QPointF pt = At(i);
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  p.setPen(QPen(QColor(40, 40, 40), Mm(0.25)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setBrush(QColor(40, 40, 40));
  p.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < c.values.size(); ++i)
    p.drawEllipse(At(i), Mm(0.45), Mm(0.45));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(210, 0, 0), Mm(0.35)));
  // A marked index outside the values is ignored.
  for (std::size_t i : c.marked)
    if (i < c.values.size()) p.drawEllipse(At(i), Mm(1.2), Mm(1.2));
}

bool Draw(QPdfWriter& writer, const ReportPage& page) {
  QPainter p;
  if (!p.begin(&writer)) return false;
  // The writer's page has zero margins, so the 15 mm margin on A4 (210 × 297 mm) is applied here.
  const double left = Mm(kMargin), width = Mm(210 - 2 * kMargin), bottom = Mm(297 - kMargin);
  double y = Mm(kMargin);
  p.setPen(Qt::black);
  y += Wrapped(p, Font(16, true), left, y, width, fromApp(page.title));
  y += Wrapped(p, Font(9), left, y, width, fromApp(page.subtitle)) + Mm(2);
  p.setPen(QPen(Qt::black, Mm(0.3)));
  p.drawLine(QPointF(left, y), QPointF(left + width, y));
  y += Mm(3);
  const double column = (width - Mm(kColumnGap)) / 2;
  // Both columns start at the same y, and the page continues below the taller column.
  y = std::max(Blocks(p, page.left, left, y, column), Blocks(p, page.right, left + column + Mm(kColumnGap), y, column));

  // The verdict in a tinted box.
  const QFont verdictFont = Font(14, true), reasonFont = Font(8.5);
  const QString verdict = QStringLiteral("Verdict: ") + fromApp(page.verdict);
  const double pad = Mm(2.5);
  // The box holds one verdict line and the reason wrapped at the inner width, with padding above
  // and below and 1 mm between them.
  const double vh = QFontMetricsF(verdictFont, p.device()).height();
  p.setFont(reasonFont);
  const double rh2 = p.boundingRect(QRectF(0, 0, width - 2 * pad, 1e6), Qt::TextWordWrap,
                                    fromApp(page.verdictReason)).height();
  const QRectF box(left, y, width, vh + rh2 + 2 * pad + Mm(1));
  const QColor tint = page.verdictGood ? QColor(225, 245, 225) : QColor(250, 228, 225);
  const QColor ink = page.verdictGood ? QColor(0, 110, 30) : QColor(170, 20, 10);
  p.setPen(QPen(ink, Mm(0.4)));
  p.setBrush(tint);
  p.drawRect(box);
  p.setBrush(Qt::NoBrush);
  p.setPen(ink);
  Wrapped(p, verdictFont, left + pad, y + pad, width - 2 * pad, verdict);
  p.setPen(Qt::black);
  Wrapped(p, reasonFont, left + pad, y + pad + vh + Mm(1), width - 2 * pad, fromApp(page.verdictReason));
  y = box.bottom() + Mm(4);

  // Bottom up: signature, footer, notes; the charts take what is left.
  const QFont noteFont = Font(7.5), footFont = Font(8.5);
  // The notes are measured before the charts so their space can be reserved at the bottom. The 0.6
  // mm added per note matches the spacing used when they are drawn below.
  double notesHeight = 0;
  p.setFont(noteFont);
  for (const std::string& n : page.notes)
    notesHeight += p.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, fromApp(n)).height() + Mm(0.6);
  const double footHeight = Mm(16);
  // The charts end above the 16 mm footer area, the notes and a 3 mm gap.
  const double chartsBottom = bottom - footHeight - notesHeight - Mm(3);
  double shares = 0;
  for (const ReportChart& c : page.charts) shares += c.heightShare;
  const double chartSpace = chartsBottom - y;
  for (const ReportChart& c : page.charts) {
    // Each chart takes its share of the space; for example, shares 2 and 1 over 150 mm give 100 mm
    // and 50 mm, each drawn 3 mm short as a gap. The 1e-9 floor keeps all-zero shares from
    // dividing by zero, which gives each chart zero height.
    const double h = chartSpace * c.heightShare / std::max(shares, 1e-9);
    Chart(p, c, QRectF(left, y, width, h - Mm(3)));
    y += h;
  }
  // The notes start from chartsBottom, not from where the charts' loop left y.
  y = chartsBottom + Mm(1);
  p.setPen(QColor(60, 60, 60));
  for (const std::string& n : page.notes) y += Wrapped(p, noteFont, left, y, width, fromApp(n)) + Mm(0.6);

  // The signature line and the footer.
  const double signY = bottom - Mm(9);
  p.setPen(Qt::black);
  p.setFont(footFont);
  p.drawText(QPointF(left, signY), fromApp(page.signature));
  const double lineFrom = left + QFontMetricsF(footFont, p.device()).horizontalAdvance(fromApp(page.signature)) + Mm(2);
  p.setPen(QPen(Qt::black, Mm(0.2)));
  p.drawLine(QPointF(lineFrom, signY + Mm(0.5)), QPointF(left + width * 0.62, signY + Mm(0.5)));
  p.drawText(QPointF(left + width * 0.65, signY), QStringLiteral("Date:"));
  p.drawLine(QPointF(left + width * 0.65 + Mm(10), signY + Mm(0.5)), QPointF(left + width, signY + Mm(0.5)));
  p.setPen(QColor(90, 90, 90));
  Wrapped(p, Font(7.5), left, bottom - Mm(4), width, fromApp(page.footer));
  // Draw succeeds only if the painter also finishes cleanly.
  return p.end();
}

}  // namespace
}  // namespace qx::ui

int WriteReportPdf(const ReportPage& page, const char* path) {
  // A null or empty path fails at once, before any file is touched.
  if (!path || !*path) return -1;
  const QString file = QString::fromLocal8Bit(path);
  const QString part = file + QStringLiteral(".part");
  bool ok = false;
  {
    // The braces end the writer's life before the file is checked and renamed below.
    QPdfWriter writer(part);
    writer.setResolution(qx::ui::kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(qx::ui::fromApp(page.title));
    writer.setCreator(QStringLiteral("M-OPT-QX-Vizoz"));
    ok = qx::ui::Draw(writer, page);
  }
  // QPdfWriter writes when it goes; a file that did not open is empty or absent.
  if (ok && QFile(part).size() > 0) {
    // rename() replaces an older report in one step.
    if (std::rename(part.toLocal8Bit().constData(), path) == 0) return 0;
  }
  // On any failure, the partial file is removed and whatever already exists at path is left as it
  // was.
  QFile::remove(part);
  return -1;
}
