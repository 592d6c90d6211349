/*
 * Draws laid-out sheet pages with QPainter in millimetre coordinates scaled to a fixed dpi, either
 * as one vector PDF or as one greyscale PNG per page. Each writer scales through a PageDrawer. The
 * public write picks the PDF or picture path and calls betweenPages after each page it draws.
 * Every file goes through QSaveFile, so a file appears only when its commit succeeds.
 */
#include "platform/qt/sheet_writer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace vesko {

namespace {

constexpr int kPdfDpi = 1200;
constexpr int kPictureDpi = 200;
constexpr double kMmPerInch = 25.4;

class PageDrawer {
 public:
  // Pixels per millimetre at the given dpi: at the PDF's 1200 dpi that is 1200 / 25.4, about
  // 47.24, so a 3 mm digit is about 142 pixels high.
  PageDrawer(QPainter& painter, int dpi) : p_(painter), pxPerMm_(dpi / kMmPerInch) {}

  void draw(const SheetPage& page) {
    for (const SheetText& t : page.texts) text(QString::fromStdString(t.text), t.x, t.y, t.size, t.chinese, t.centred);
    for (const SheetLine& line : page.lines) drawLine(line);
  }

 private:
  QPainter& p_;
  double pxPerMm_;

  double px(double mm) const { return mm * pxPerMm_; }

  QFont font(bool chinese, double sizeMm) const {
    QFont f(chinese ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"));
    // The size is rounded to whole pixels and kept at least 1, because a pixel size below 1 is not
    // a usable font size.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px(sizeMm)))));
    return f;
  }

  // Returns the text's width in millimetres.
  double text(const QString& s, double x, double y, double size, bool chinese, bool centred) {
    const QFont f = font(chinese, size);
    p_.setFont(f);
    // Measured against the painter's device rather than the screen, so the width matches the
    // resolution the text is drawn at.
    const double width = QFontMetricsF(f, p_.device()).horizontalAdvance(s);
    p_.drawText(QPointF(px(x) - (centred ? width / 2 : 0), px(y)), s);
    // The width comes back in millimetres so callers can place marks beside the glyph in page
    // coordinates.
    return width / pxPerMm_;
  }

  void rightAligned(const QString& s, double right, double y, double size) {
    const QFont f = font(false, size);
    p_.setFont(f);
    const double width = QFontMetricsF(f, p_.device()).horizontalAdvance(s);
    p_.drawText(QPointF(px(right) - width, px(y)), s);
  }

  void drawLine(const SheetLine& line) {
    p_.setPen(Qt::black);
    for (const SheetGlyph& g : line.glyphs) {
      // A dash glyph or the digit's character; a digit glyph is drawn centred on g.x.
      const QString mark = g.kind == SheetMark::Dash ? QStringLiteral("\u2013") : QString(QChar(g.digit));
      const double width = text(mark, g.x, line.y, kSheetDigitSize, false, true);
      // The sharp's right edge sits 0.2 mm left of the digit's left edge: the digit is centred, so
      // its left edge is g.x minus half its returned width.
      if (g.sharp) rightAligned(QStringLiteral("#"), g.x - width / 2 - 0.2, line.y, kSheetDigitSize * 0.7);
    }
    for (const SheetBar& b : line.bars) {
      const QString mark = b.kind == SheetBarKind::Double ? QStringLiteral("\u2016") : QStringLiteral("|");
      text(mark, b.x, line.y, kSheetDigitSize, false, true);
      if (b.kind == SheetBarKind::Final)
        p_.fillRect(QRectF(px(b.x + 0.6), px(line.y - kSheetDigitSize * 0.76), px(0.8), px(kSheetDigitSize)),
                    Qt::black);
    }
    // Antialiasing is switched on only for the round and curved shapes below and switched off
    // again at the end, so digits and bars drawn on the next line start without it.
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setBrush(Qt::black);
    p_.setPen(Qt::NoPen);
    for (const SheetDot& d : line.dots)
      p_.drawEllipse(QPointF(px(d.x), px(d.y)), px(kSheetDotRadius), px(kSheetDotRadius));
    p_.setBrush(Qt::NoBrush);
    p_.setPen(QPen(Qt::black, px(kSheetRuleWidth), Qt::SolidLine, Qt::FlatCap));
    for (const SheetRule& r : line.underlines) p_.drawLine(QPointF(px(r.x0), px(r.y)), QPointF(px(r.x1), px(r.y)));
    p_.setPen(QPen(Qt::black, px(0.25), Qt::SolidLine, Qt::RoundCap));
    for (const SheetTie& t : line.ties) {
      // The arc's height grows with its span but is capped at 2 mm: a 20 mm tie bulges 0.9 + 0.8 =
      // 1.7 mm, while a 30 mm tie would reach 2.1 and is held at 2.0.
      const double bulge = std::min(2.0, 0.9 + (t.x1 - t.x0) * 0.04);
      const double quarter = (t.x1 - t.x0) / 4;
      // Both control points sit a quarter of the span in from each end at the full bulge height,
      // which gives a symmetric, flattened arch.
      QPainterPath arc(QPointF(px(t.x0), px(t.y)));
      arc.cubicTo(QPointF(px(t.x0 + quarter), px(t.y - bulge)), QPointF(px(t.x1 - quarter), px(t.y - bulge)),
                  QPointF(px(t.x1), px(t.y)));
      p_.drawPath(arc);
    }
    p_.setRenderHint(QPainter::Antialiasing, false);
  }
};

bool writePdf(const SheetLayout& sheet, const std::string& path, const std::function<void()>& betweenPages) {
  QSaveFile file(QString::fromStdString(path));
  // Writing into QSaveFile means an early return leaves the old file, if any, untouched, because
  // nothing is committed.
  if (!file.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kPdfDpi);
    pdf.setCreator(QStringLiteral("vesko-keyboard"));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    PageDrawer drawer(painter, kPdfDpi);
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
      // QPdfWriter starts with one page, so a new page is added only before the second and later
      // ones.
      if (i > 0) pdf.newPage();
      drawer.draw(sheet.pages[i]);
      if (betweenPages) betweenPages();
    }
    if (!painter.end()) return false;
  }
  return file.commit();
}

bool writePicture(const SheetPage& page, const std::string& path) {
  const int width = static_cast<int>(std::lround(kSheetPageWidth / kMmPerInch * kPictureDpi));
  const int height = static_cast<int>(std::lround(kSheetPageHeight / kMmPerInch * kPictureDpi));
  QImage image(width, height, QImage::Format_RGB32);
  // Stores the resolution in the PNG: 200 / 0.0254 rounds to 7874 dots per metre.
  const int dotsPerMetre = static_cast<int>(std::lround(kPictureDpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PageDrawer(painter, kPictureDpi).draw(page);
  }
  // Black on white: one byte a pixel encodes in a third of the time.
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  QSaveFile file(QString::fromStdString(path));
  // The && chain stops at the first failure, so commit runs only after a successful open and save.
  return file.open(QIODevice::WriteOnly) && grey.save(&file, "PNG") && file.commit();
}

}  // namespace

std::vector<std::string> QtSheetWriter::write(const SheetLayout& sheet, SheetFormat format, const std::string& path,
                                              const std::function<void()>& betweenPages) {
  if (format == SheetFormat::Pdf) {
    if (!writePdf(sheet, path, betweenPages)) return {};
    return {path};
  }
  // One name per page, taken from sheetPictureNames.
  const std::vector<std::string> names = sheetPictureNames(path, static_cast<int>(sheet.pages.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first failing page stops the loop and returns an empty list; pictures committed before
    // it stay written.
    if (!writePicture(sheet.pages[i], names[i])) return {};
    if (betweenPages) betweenPages();
  }
  return names;
}

}  // namespace vesko
