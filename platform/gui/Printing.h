// Printer device contexts. On this host a printer prints into a PDF file: each page is drawn
// with the device-context calls on a white A4 surface at the printer's resolution, and the
// page goes to the file as a picture when it ends.
#pragma once

#include <string>

#include "platform/gui/Gdi.h"

struct DOCINFOA {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;
  const char* lpszDatatype;
  DWORD fwType;
};

namespace quarvel::platform {
// A printer device context writing a PDF file at `hostPath` with A4 pages of `dpi` dots per
// inch (72 to 600); null for another resolution. Freed with DeleteDC, which ends an
// unfinished document first.
HDC CreatePdfPrinterDC(const std::string& hostPath, int dpi);
}  // namespace quarvel::platform

// Documents and pages, as on Windows: a positive value on success, 0 or less on failure.
// Drawing happens between StartPage and EndPage; EndDoc completes the file.
int StartDocA(HDC dc, const DOCINFOA* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
