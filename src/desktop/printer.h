#pragma once

#include "platform/result.h"

#include <QString>
#include <functional>

class QPainter;

namespace kiv::desktop {

// Paints a whole print-out with a painter already begun on the page, its origin at the top-left
// corner of the printable area.
using PaintPrintOut = std::function<Status(QPainter&)>;

// Where a print-out went: the default printer, or the PDF file written in its place.
struct PrintOutcome
{
    QString printerName; // empty when it went to a PDF file
    QString pdfPath; // empty when it went to the printer
};

// True when the system names a default printer.
bool hasDefaultPrinter();

// Prints on the default printer. Where none is installed a default QPrinter would still accept the
// job and drop it, so the same print-out goes to a new PDF file in pdfFolder instead.
Result<PrintOutcome> printOnDefaultPrinter(const QString& documentName, const QString& pdfFolder,
                                           const PaintPrintOut& paint);

// Writes the print-out to a new PDF file in folder (made when missing), named from documentName and
// the time, never over an existing file. Gives the file's path.
Result<QString> printToPdf(const QString& documentName, const QString& folder, const PaintPrintOut& paint);

// Writes the print-out to the PDF file at path, replacing what is there; nothing is left at path when
// it fails.
Status writePdfFile(const QString& path, const QString& documentName, const PaintPrintOut& paint);

} // namespace kiv::desktop
