// Images from other sources than a plain file: a file turned upright by its EXIF
// orientation, a framework bitmap, a scanner; the size test of huge pictures; and the tiling
// of an image over a device context.
#pragma once

#include <cstddef>

#include "library/imaging/ImageObject.h"

namespace quarvel {

// Pixel filters split an image of at least this many pixels (one megapixel) into one range
// per hardware thread; below it the threads would cost more than they save.
constexpr std::size_t kFilterThreadPixels = std::size_t{1} << 20;

}  // namespace quarvel

// A JPEG or TIFF file (the upper-case extension found inside ".JPEG.JPG.TIF.TIFF") whose EXIF
// orientation is above 1, or a PNG file (".PNG") with EXIF tags in an eXIf chunk, loaded
// upright into a new image. Null for any other file, a scrambled file name, or a file that
// needs no turning.
TIM2_Image* OpenExifPngFile(const UnicodeString& file);

// Loads `file` into `image` (any image and bitmap given are destroyed first and set to null):
// upright through OpenExifPngFile when it applies, else through the image constructors.
// False for a missing file (unless skipExistenceTest) and when every load failed; a failed
// load shows string-table text 505 once per run.
bool GetImageOfFile(UnicodeString file, TIM2_Image*& image, TBitmap*& bitmap,
                    bool skipExistenceTest);

// An image of the bitmap's pixels; with makeTransparent and a colour, the pixels of that
// colour become transparent black. Null when no valid image results.
TIM2_Image* GetImageFromBitmap(TBitmap* bitmap, TColor* transparent, bool makeTransparent);

// True when width x height, read from the file's header alone, is above 900000000 divided
// by the samples per pixel. False for a file whose header cannot be read.
bool HugePicture(const UnicodeString& file);

// Scans a picture with SANE from the device `source` (the first device when empty; `source`
// gets the device used). `mode` picks the scan mode: 1 line art, 2 grey, 3 colour, others the
// device's default. With `choose`, the devices are offered in a list first (cancelling gives
// null). Null when no device answers or nothing was scanned.
TIM2_Image* ScanImage(AnsiString& source, bool choose, unsigned short mode);

// Tiles the image file over r on a grid anchored at (0, 0).
void PlaceTexture(HDC dc, RECT r, char* file);
