// Print on a printer's device context: the image goes into the PDF as a picture.
#include <string>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/gui/Printing.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;

class ImagePrinting : public quarvel::test::HermeticTest {};

TEST_F(ImagePrinting, PrintPutsTheImageInThePdf) {
  TIM2_Image image(im::FromDib(quarvel::test::Gradient(40, 30, 24)), 0);
  const std::string path = root() + "/print.pdf";
  const HDC printer = quarvel::platform::CreatePdfPrinterDC(path, 150);
  ASSERT_NE(printer, nullptr);
  ASSERT_GT(StartDocA(printer, nullptr), 0);
  ASSERT_GT(StartPage(printer), 0);
  RECT dest{150, 150, 750, 600};
  EXPECT_EQ(image.Print(printer, &dest, nullptr), 1);
  EXPECT_EQ(image.Print(printer, nullptr, nullptr), 0);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  EXPECT_EQ(DeleteDC(printer), 1);

  const std::string pdf = quarvel::test::ReadFile(path);
  ASSERT_GE(pdf.size(), 4u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);

  // Every page is a picture in the file: the printed one must carry more than a blank page.
  // Outside a page there is nothing to print on.
  const HDC idle = quarvel::platform::CreatePdfPrinterDC(root() + "/idle.pdf", 150);
  ASSERT_GT(StartDocA(idle, nullptr), 0);
  EXPECT_EQ(image.Print(idle, &dest, nullptr), 0);
  ASSERT_GT(StartPage(idle), 0);
  EXPECT_EQ(DeleteDC(idle), 1);
  const std::string blank = quarvel::test::ReadFile(root() + "/idle.pdf");
  EXPECT_EQ(blank.substr(0, 4), "%PDF");
  EXPECT_GT(pdf.size(), blank.size() + 1000)
      << "blank " << blank.size() << ", printed " << pdf.size();
}

}  // namespace
