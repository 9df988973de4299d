#pragma once
// Shapes on a sheet (lines, rectangles, ellipses, arcs and text boxes) as the
// drawing part of an .xlsx package (DrawingML). Each shape is anchored to the
// cells under its corners, reckoned from the sheet's column widths and row
// heights as a spreadsheet program reckons them, so that it shows where the
// sheet's own geometry puts it. The spreadsheet writer draws no free shapes,
// so they are added to the package it has written: a new drawing part for
// the sheet, or the sheet's drawing of pictures or charts extended.

#include <QList>
#include <QString>

#include <functional>

namespace sheet {

struct Shape {
    enum class Kind { Line, Rectangle, Ellipse, Arc, TextBox };
    Kind kind = Kind::Line;
    // The box in points from the sheet's top-left corner; width and height
    // are never negative (a shape drawn backwards is flipped instead).
    double left = 0, top = 0, width = 0, height = 0;
    bool flipH = false, flipV = false;
    // Points; 0: no outline.
    double lineWeight = 0.75;
    // An arc's ends on the ellipse of its box, in degrees clockwise from
    // three o'clock.
    double startAngle = 270, endAngle = 0;
    // A text box's text (lines split at line breaks), size in points and colour.
    QString text;
    double fontSize = 11;
    unsigned textColor = 0x000000;
    // Filled with the colour, 0 opaque to 1 clear; otherwise see-through.
    bool filled = false;
    unsigned fillColor = 0xFFFFFF;
    double fillTransparency = 0;
};

// Characters of a column and points of a row where a sheet sets none.
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kDefaultRowHeight = 15;

// The pixels a spreadsheet program gives a column of that many characters
// and a row of that many points (a pixel is three quarters of a point).
int ColumnPixels(double chars);
int RowPixels(double points);

// The columns and rows of a sheet as written.
struct SheetLayout {
    // Characters by 0-based column; columns beyond: kDefaultColumnWidth.
    QList<double> widths;
    // Points of a 1-based row; unset: kDefaultRowHeight for every row.
    std::function<double(int)> rowHeight;
};

// Adds each sheet's shapes (by 0-based sheet) to the package at `path`, with
// the layouts of the same sheets. False (error set, the file then unusable)
// when the package cannot be read or written.
bool AddShapes(const QString& path, const QList<QList<Shape>>& shapes, const QList<SheetLayout>& layouts,
               QString& error);

}  // namespace sheet
