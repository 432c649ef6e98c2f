// Printer device contexts writing PDF files.
#include <string>

#include "platform/gui/Bitmaps.h"
#include "platform/gui/Printing.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::ReadFile;

class Printing : public quarvel::test::HermeticTest {};

// Also counts overlapping matches, because each search restarts one character after the last
// match.
int Count(const std::string& text, const std::string& word) {
  int count = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// The context keeps the Windows printing order: pages open only between StartDoc and EndDoc, only
// one document is open at a time, and a second DeleteDC on the same handle returns 0. The 150
// given at creation is reported as LOGPIXELSX.
TEST_F(Printing, PagesDrawnOnThePrinterMakeAPdf) {
  const std::string path = root() + "/out.pdf";
  const HDC printer = quarvel::platform::CreatePdfPrinterDC(path, 150);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(StartPage(printer), 0) << "no page before the document";
  const DOCINFOA info{sizeof(DOCINFOA), "Test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &info), 0);
  EXPECT_EQ(StartDocA(printer, &info), 0) << "one document at a time";
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(printer), 0);
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 150);
    EXPECT_EQ(Rectangle(printer, 100, 100, 400, 300), 1);
    EXPECT_GT(EndPage(printer), 0);
  }
  EXPECT_EQ(EndPage(printer), 0) << "no page open";
  EXPECT_GT(EndDoc(printer), 0);
  EXPECT_EQ(DeleteDC(printer), 1);
  EXPECT_EQ(DeleteDC(printer), 0);

  const std::string pdf = ReadFile(path);
  ASSERT_GE(pdf.size(), 5u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // A page's type may be followed by a newline, a space or a slash; /Type /Pages does not count,
  // because an s follows.
  EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page ") +
                Count(pdf, "/Type /Page/"),
            2)
      << "two pages";
  EXPECT_GE(Count(pdf, "/Subtype /Image"), 1);

  // A resolution of 10 is refused, and no context is created.
  EXPECT_EQ(quarvel::platform::CreatePdfPrinterDC(path, 10), nullptr);
}

// DeleteDC on a context whose document and page are still open ends them and writes the file
// through to its end marker.
TEST_F(Printing, DeletingAnOpenDocumentFinishesTheFile) {
  const std::string path = root() + "/open.pdf";
  const HDC printer = quarvel::platform::CreatePdfPrinterDC(path, 72);
  ASSERT_NE(printer, nullptr);
  ASSERT_GT(StartDocA(printer, nullptr), 0);
  ASSERT_GT(StartPage(printer), 0);
  EXPECT_EQ(DeleteDC(printer), 1);
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << "a complete file";
}

}  // namespace
