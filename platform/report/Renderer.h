#pragma once
// Draws the pages of a filled report with QPainter: on screen (the preview
// widget's printer), on a printer and into PDF files.

#include <functional>
#include <QSizeF>
#include <QString>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

class PagedReport;
struct Report;
class TextLog;

// Sets the device's page size, orientation and margins from the sheet.
void ApplyPageLayout(const Report& rep, QPagedPaintDevice& device);
// Draws one page into the painter's paint rectangle (device units); the
// texts drawn go to the log when one is given.
void RenderPage(QPainter& painter, const Report& rep, int page, double dpi, TextLog* log = nullptr);
// Draws every page, one device page each; false when painting cannot begin.
bool RenderAll(const Report& rep, QPagedPaintDevice& device, double dpi, TextLog* log = nullptr);
// Draws `count` pages from page `first`, one device page each, each filled
// as it is drawn; `step` hears each page drawn (pages done, pages to draw)
// and its false stops. False when painting cannot begin, a page's records
// cannot be read, or it was stopped.
bool RenderPages(PagedReport& rep, QPagedPaintDevice& device, double dpi, int first, int count,
                 TextLog* log = nullptr, const std::function<bool(int done, int total)>& step = {});
bool Print(const Report& rep, QPrinter& printer);
bool WritePdf(const Report& rep, const QString& path, QString* error = nullptr);
// Writes page after page behind `step` (as RenderPages'); stopped, it
// leaves no file and an empty error.
bool WritePdf(PagedReport& rep, const QString& path, QString* error = nullptr,
              const std::function<bool(int done, int total)>& step = {});
// A PDF of one page drawn by `paint` (with the page's paint rectangle, in
// device units at `dpi`), its text layer as the log says.
bool WritePdfPage(const QString& path, const QPageLayout& layout, double dpi,
                  const std::function<void(QPainter&, TextLog&)>& paint, QString* error = nullptr);

}  // namespace report
