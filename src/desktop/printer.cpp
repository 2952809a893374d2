#include "printer.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kiv::desktop {

namespace {

// A printer's usual unprintable border, so a PDF print-out looks like the paper one.
constexpr qreal kPdfMarginMillimetres = 10;
constexpr int kPdfResolution = 300;
constexpr int kMaxNameTries = 1000;

// Reserves a file name that no other file has, so the PDF never replaces an earlier print-out.
Result<QString> reservePdfName(const QString& documentName, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return fail(
            QCoreApplication::translate("kiv::desktop::Printer",
                                        "The folder “%1” for print-outs could not be made, so nothing was printed.")
                .arg(folder));
    const QString stem = documentName + u' ' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh.mm.ss");
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QString name = n == 1 ? QString(stem + u".pdf") : QString(stem + u" (" + QString::number(n) + u").pdf");
        const QString path = platform::joinPath(folder, name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            return fail(
                QCoreApplication::translate("kiv::desktop::Printer", "The print-out could not be written to “%1”: %2")
                    .arg(path, file.errorString()));
    }
    return fail(
        QCoreApplication::translate("kiv::desktop::Printer",
                                    "No free file name for the print-out was found in “%1”, so nothing was printed.")
            .arg(folder));
}

Status paintOn(QPaintDevice& device, const PaintPrintOut& paint, const QString& where)
{
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QCoreApplication::translate("kiv::desktop::Printer",
                                                "The print-out could not be started on %1, so nothing was printed.")
                        .arg(where));
    const Status painted = paint(painter);
    if (!painter.end())
        return fail(QCoreApplication::translate("kiv::desktop::Printer", "The print-out could not be finished on %1.")
                        .arg(where));
    return painted;
}

} // namespace

bool hasDefaultPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

Status writePdfFile(const QString& path, const QString& documentName, const PaintPrintOut& paint)
{
    const QString where = QStringLiteral("“%1”").arg(path);
    Status written;
    {
        QPdfWriter writer(path);
        writer.setTitle(documentName);
        writer.setCreator(QStringLiteral("Kiv Storevane"));
        writer.setResolution(kPdfResolution);
        writer.setPageMargins(
            QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres, kPdfMarginMillimetres, kPdfMarginMillimetres),
            QPageLayout::Millimeter);
        written = paintOn(writer, paint, where);
    }
    if (!written || QFile(path).size() == 0) {
        QFile::remove(path);
        return fail(
            written ? QCoreApplication::translate("kiv::desktop::Printer", "The print-out could not be written to %1.")
                          .arg(where)
                    : written.error().message);
    }
    return {};
}

Result<QString> printToPdf(const QString& documentName, const QString& folder, const PaintPrintOut& paint)
{
    auto path = reservePdfName(documentName, folder);
    if (!path)
        return path;
    if (auto written = writePdfFile(*path, documentName, paint); !written)
        return std::unexpected(written.error());
    return path;
}

Result<PrintOutcome> printOnDefaultPrinter(const QString& documentName, const QString& pdfFolder,
                                           const PaintPrintOut& paint)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        auto path = printToPdf(documentName, pdfFolder, paint);
        if (!path)
            return std::unexpected(path.error());
        return PrintOutcome {{}, *path};
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    const QString where
        = QCoreApplication::translate("kiv::desktop::Printer", "the printer “%1”").arg(info.printerName());
    if (const Status painted = paintOn(printer, paint, where); !painted)
        return std::unexpected(painted.error());
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return fail(
            QCoreApplication::translate("kiv::desktop::Printer",
                                        "The printer “%1” reported an error; the order may not have been printed.")
                .arg(info.printerName()));
    return PrintOutcome {info.printerName(), {}};
}

} // namespace kiv::desktop
