// The file reader behind the orientation-correcting loads and the size test of pictures:
// it reads a file's parameters from its header alone, and loads a picture upright.
#pragma once

#include <string>
#include <vector>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging {

struct FileParameters {
  Format format = Format::Unknown;
  int width = 0;
  int height = 0;
  // Samples per pixel (colour channels, alpha included), the per-pixel value of the size test.
  int samplesPerPixel = 0;
  // The EXIF orientation, 1 to 8; 0 when the file records none.
  int orientation = 0;
  // A PNG's EXIF tags (from its eXIf chunk), by name; empty for other files.
  std::vector<std::string> pngParameters;
};

// Reads the parameters of PNG, JPEG, TIFF, BMP, GIF and WebP files from their headers (no
// pixel is decoded or allocated). False for another format or a damaged header.
bool ReadFileParameters(const std::string& hostPath, FileParameters& parameters);

// The picture of the first page turned upright by an EXIF orientation (1 to 8; other values
// leave it as it is): rows of 24 or 32 bits. False when it does not decode.
bool LoadUpright(const std::string& hostPath, int orientation, Dib& out);

// The picture turned by an EXIF orientation; 24- and 32-bit pictures only.
bool Orient(const Dib& source, int orientation, Dib& out);

}  // namespace quarvel::imaging
