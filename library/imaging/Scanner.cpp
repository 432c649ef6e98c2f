// Scanning through SANE: one page from one device into a 24-bit image.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <memory>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/gui/ChoiceDialog.h"

namespace im = quarvel::imaging;

namespace {

// SANE is started for one scan and stopped after it, whatever happens on the way.
class SaneSession {
 public:
  // A failed init leaves started_ false, so the destructor will not call sane_exit for a session
  // that never began.
  SaneSession() { started_ = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
  ~SaneSession() {
    // The device is cancelled and closed before sane_exit, so its handle is not used after the
    // backend stops. Any early return in ScanImage gets the same cleanup.
    if (device_ != nullptr) {
      sane_cancel(device_);
      sane_close(device_);
    }
    if (started_) sane_exit();
  }
  SaneSession(const SaneSession&) = delete;
  SaneSession& operator=(const SaneSession&) = delete;

  bool Started() const { return started_; }
  // On failure the handle stays null and the destructor skips it.
  bool Open(const std::string& name) {
    return sane_open(name.c_str(), &device_) == SANE_STATUS_GOOD && device_ != nullptr;
  }
  SANE_Handle Device() const { return device_; }

 private:
  bool started_ = false;
  SANE_Handle device_ = nullptr;
};

// Sets the device's scan mode when it offers the one asked for.
void SetMode(SANE_Handle device, unsigned short mode) {
  const char* wanted = mode == 1   ? SANE_VALUE_SCAN_MODE_LINEART
                       : mode == 2 ? SANE_VALUE_SCAN_MODE_GRAY
                       : mode == 3 ? SANE_VALUE_SCAN_MODE_COLOR
                                   : nullptr;
  if (wanted == nullptr) return;
  // The loop starts at option 1 because SANE's option 0 holds the option count. It ends when the
  // descriptor runs out.
  for (SANE_Int option = 1;; ++option) {
    const SANE_Option_Descriptor* descriptor = sane_get_option_descriptor(device, option);
    if (descriptor == nullptr) return;
    // Only a string-list scan-mode option is used.
    if (descriptor->name == nullptr || std::strcmp(descriptor->name, SANE_NAME_SCAN_MODE) != 0 ||
        descriptor->type != SANE_TYPE_STRING ||
        descriptor->constraint_type != SANE_CONSTRAINT_STRING_LIST) {
      continue;
    }
    for (const SANE_String_Const* value = descriptor->constraint.string_list; *value != nullptr;
         ++value) {
      if (std::strcmp(*value, wanted) == 0) {
        // The vector is zero-filled and strncpy writes at most size-1 bytes, so the text always
        // ends with a terminator, even at the minimum size of 1.
        std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(descriptor->size, 1)));
        std::strncpy(text.data(), wanted, text.size() - 1);
        sane_control_option(device, option, SANE_ACTION_SET_VALUE, text.data(), nullptr);
        return;
      }
    }
    // Only the first scan-mode option is tried. If it does not list the wanted value, the device
    // keeps its current mode.
    return;
  }
}

// One sample of a line at `depth` bits (1, 8 or 16) as a byte; line art's 1 is black.
std::uint8_t Sample(const std::vector<SANE_Byte>& line, int index, int depth) {
  // At depth 1, index 10 reads byte 1 and shifts it right by 5. A set bit gives 0, which is black.
  if (depth == 1)
    return (line[static_cast<std::size_t>(index / 8)] >> (7 - index % 8)) & 1 ? 0 : 255;
  // 16-bit samples come in host order; the high byte decides.
  if (depth == 16) {
    std::uint16_t sample = 0;
    std::memcpy(&sample, &line[static_cast<std::size_t>(index) * 2], 2);
    return static_cast<std::uint8_t>(sample >> 8);
  }
  return line[static_cast<std::size_t>(index)];
}

// Reads every frame of one page into a 24-bit picture (three-pass devices send one frame per
// colour).
bool ReadPage(SANE_Handle device, im::Dib& out) {
  // Each pass takes one frame. A single-pass device sets last_frame on the first pass, while a
  // three-pass device sends red, green and blue frames in turn.
  for (bool last = false; !last;) {
    if (sane_start(device) != SANE_STATUS_GOOD) return false;
    SANE_Parameters parameters{};
    if (sane_get_parameters(device, &parameters) != SANE_STATUS_GOOD) return false;
    last = parameters.last_frame == SANE_TRUE;
    const int depth = parameters.depth;
    if ((depth != 1 && depth != 8 && depth != 16) || parameters.pixels_per_line <= 0 ||
        parameters.bytes_per_line <= 0) {
      return false;
    }
    std::vector<SANE_Byte> data;
    std::vector<SANE_Byte> chunk(64 * 1024);
    for (;;) {
      SANE_Int length = 0;
      const SANE_Status status =
          sane_read(device, chunk.data(), static_cast<SANE_Int>(chunk.size()), &length);
      if (status == SANE_STATUS_EOF) break;
      if (status != SANE_STATUS_GOOD) return false;
      data.insert(data.end(), chunk.begin(), chunk.begin() + length);
      // Reading stops with failure once the collected data passes the engine's pixel-byte limit.
      if (static_cast<std::int64_t>(data.size()) > im::kMaxPixelBytes) return false;
    }
    const auto lineBytes = static_cast<std::size_t>(parameters.bytes_per_line);
    // Integer division drops a trailing partial line.
    const int lines = static_cast<int>(data.size() / lineBytes);
    const int width = parameters.pixels_per_line;
    if (lines <= 0) return false;
    // The first frame allocates the picture. Later frames must have the same width and fill only
    // their own channel, up to the first frame's height.
    if (!out.Valid() && !out.Allocate(width, lines, 24)) return false;
    if (out.Width() != width) return false;
    std::vector<SANE_Byte> line(lineBytes);
    for (int y = 0; y < std::min(lines, out.Height()); ++y) {
      std::memcpy(line.data(), data.data() + lineBytes * static_cast<std::size_t>(y), lineBytes);
      std::uint8_t* row = out.Row(y);
      for (int x = 0; x < width; ++x) {
        std::uint8_t* pixel = row + 3 * x;
        switch (parameters.format) {
          case SANE_FRAME_GRAY:
            pixel[0] = pixel[1] = pixel[2] = Sample(line, x, depth);
            break;
          case SANE_FRAME_RGB:
            // An RGB line holds three samples per pixel. They are stored in reverse, so red lands
            // in pixel[2], giving blue-green-red byte order.
            pixel[2] = Sample(line, 3 * x, depth);
            pixel[1] = Sample(line, 3 * x + 1, depth);
            pixel[0] = Sample(line, 3 * x + 2, depth);
            break;
          case SANE_FRAME_RED:
            pixel[2] = Sample(line, x, depth);
            break;
          case SANE_FRAME_GREEN:
            pixel[1] = Sample(line, x, depth);
            break;
          case SANE_FRAME_BLUE:
            pixel[0] = Sample(line, x, depth);
            break;
          default:
            return false;
        }
      }
    }
  }
  return out.Valid();
}

}  // namespace

TIM2_Image* ScanImage(AnsiString& source, bool choose, unsigned short mode) {
  SaneSession sane;
  if (!sane.Started()) return nullptr;
  const SANE_Device** devices = nullptr;
  if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || devices == nullptr ||
      devices[0] == nullptr) {
    return nullptr;
  }
  std::vector<std::string> names;
  for (const SANE_Device** device = devices; *device != nullptr; ++device) {
    names.emplace_back((*device)->name);
  }
  // A given source that SANE did not list is still tried as-is when no list is shown.
  std::string name = source.empty() ? names.front() : source;
  if (choose) {
    std::vector<UnicodeString> items;
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      items.push_back(quarvel::Utf8ToUnicode(names[i]));
      // When the current name is not in the list, the first entry stays preselected.
      if (names[i] == name) selected = static_cast<int>(i);
    }
    const int chosen =
        quarvel::platform::ChooseFromList(u"Source", u"Choisir le scanner :", items, selected);
    if (chosen < 0) return nullptr;
    name = names[static_cast<std::size_t>(chosen)];
  }
  if (!sane.Open(name)) return nullptr;
  // source is updated only after the device opened, so a failed scan keeps the caller's value.
  source = name;
  SetMode(sane.Device(), mode);
  im::Dib picture;
  if (!ReadPage(sane.Device(), picture)) return nullptr;
  im::ImageHandle handle = im::FromDib(std::move(picture));
  return handle == nullptr ? nullptr : new TIM2_Image(handle, 0);
}
