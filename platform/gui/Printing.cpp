// Printer device contexts over Qt's PDF printer.
#include "platform/gui/Printing.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <map>
#include <memory>

#include "platform/gui/internal/GdiPrivate.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {
namespace {

// Makes a device context print into a PDF file: each DC from CreatePdfPrinterDC maps to a job
// holding the file, resolution, Qt printer and painter. StartDocA opens the printer and its
// painter. StartPage points the DC at a fresh white page image, and EndPage takes the DC off it
// and paints the image onto the printer. EndDoc ends the painter, which completes the file.
struct PrintJob {
  QString file;
  int dpi = 0;
  std::unique_ptr<QPrinter> printer;
  QPainter painter;  // on the printer, from StartDoc to EndDoc
  QImage page;       // the page being drawn
  bool inPage = false;
  int pagesDone = 0;
};

// Jobs by device context for the life of the process; a DC without an entry is not a printer.
std::map<HDC, std::unique_ptr<PrintJob>>& Jobs() {
  static std::map<HDC, std::unique_ptr<PrintJob>> jobs;
  return jobs;
}

PrintJob* FindJob(HDC dc) {
  const auto found = Jobs().find(dc);
  return found == Jobs().end() ? nullptr : found->second.get();
}

}  // namespace

HDC CreatePdfPrinterDC(const std::string& hostPath, int dpi) {
  if (hostPath.empty() || dpi < 72 || dpi > 600 || !EnsureGui()) return nullptr;
  auto job = std::make_unique<PrintJob>();
  job->file = QString::fromStdString(hostPath);
  job->dpi = dpi;
  const HDC dc = CreateImageDC(nullptr);
  Jobs().emplace(dc, std::move(job));
  return dc;
}

bool DeletePrinterDC(HDC dc) {
  if (FindJob(dc) == nullptr) return false;
  // Finishes an open document first so its PDF is completed before the job is dropped.
  EndDoc(dc);
  DeleteImageDC(dc);
  Jobs().erase(dc);
  return true;
}

}  // namespace quarvel::platform

using quarvel::platform::FindJob;
using quarvel::platform::PrintJob;

int StartDocA(HDC dc, const DOCINFOA* info) {
  PrintJob* job = FindJob(dc);
  // A second StartDocA on the same DC fails while the first printer is open.
  if (job == nullptr || job->printer != nullptr) return 0;
  job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  job->printer->setOutputFormat(QPrinter::PdfFormat);
  job->printer->setOutputFileName(job->file);
  job->printer->setResolution(job->dpi);
  job->printer->setPageSize(QPageSize(QPageSize::A4));
  job->printer->setPageMargins(QMarginsF(0, 0, 0, 0));
  if (info != nullptr && info->lpszDocName != nullptr) {
    job->printer->setDocName(QString::fromLocal8Bit(info->lpszDocName));
  }
  // On failure the printer is released so a later StartDocA can try again.
  if (!job->painter.begin(job->printer.get())) {
    job->printer.reset();
    return 0;
  }
  return 1;
}

int StartPage(HDC dc) {
  PrintJob* job = FindJob(dc);
  if (job == nullptr || job->printer == nullptr || job->inPage) return 0;
  const QRect area = job->printer->pageLayout().fullRectPixels(job->dpi);
  job->page = QImage(area.size(), QImage::Format_RGB32);
  if (job->page.isNull()) return 0;
  job->page.fill(Qt::white);
  // Dots per metre from dots per inch: 300 dpi gives qRound(300 / 0.0254) = 11811.
  const int dotsPerMeter = qRound(job->dpi / 0.0254);
  job->page.setDotsPerMeterX(dotsPerMeter);
  job->page.setDotsPerMeterY(dotsPerMeter);
  quarvel::platform::RetargetDC(dc, &job->page);
  job->inPage = true;
  return 1;
}

int EndPage(HDC dc) {
  PrintJob* job = FindJob(dc);
  if (job == nullptr || !job->inPage) return 0;
  quarvel::platform::RetargetDC(dc, nullptr);  // ends the page's painter
  job->inPage = false;
  // The printer's first page opens with the painter, so only later pages need newPage().
  if (job->pagesDone > 0 && !job->printer->newPage()) return 0;
  // The page image has the printer's own pixel size, so it fills the margin-free A4 page one to
  // one.
  job->painter.drawImage(QRect(QPoint(0, 0), job->page.size()), job->page);
  ++job->pagesDone;
  job->page = QImage();
  return 1;
}

int EndDoc(HDC dc) {
  PrintJob* job = FindJob(dc);
  if (job == nullptr || job->printer == nullptr) return 0;
  if (job->inPage) EndPage(dc);
  const bool ended = job->painter.end();
  job->printer.reset();
  return ended ? 1 : 0;
}
