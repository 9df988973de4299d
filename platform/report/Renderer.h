#pragma once
// Draws the pages of a filled report with QPainter: on screen (the preview
// widget's printer), on a printer and into PDF files.

#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

struct Report;

// Sets the device's page size, orientation and margins from the sheet.
void ApplyPageLayout(const Report& rep, QPagedPaintDevice& device);
// Draws one page into the painter's paint rectangle (device units).
void RenderPage(QPainter& painter, const Report& rep, int page, double dpi);
// Draws every page, one device page each; false when painting cannot begin.
bool RenderAll(const Report& rep, QPagedPaintDevice& device, double dpi);
bool Print(const Report& rep, QPrinter& printer);
bool WritePdf(const Report& rep, const QString& path, QString* error = nullptr);

}  // namespace report
