// Scrambled image files: a repeating-key exclusive-or over the whole file, and the key kept in
// the settings store.
#include <fstream>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/files/Paths.h"
#include "platform/settings/Registry.h"

namespace {

// The key the scrambled content ships with; the settings store can replace it. Never
// written anywhere.
constexpr char kBuiltInKey[] = "Qwindle";
constexpr char16_t kKeyPath[] = u"\\Software\\Quarvel\\Imaging";
constexpr char16_t kKeyValue[] = u"ScrambleKey";

}  // namespace

namespace quarvel {

// The key is the user's setting at kKeyPath/kKeyValue when present, else the built-in one.
AnsiString ImagingScrambleKey() {
  return UnicodeToAnsi(platform::UserSettingOr(kKeyPath, kKeyValue, AnsiToUnicode(kBuiltInKey)));
}

}  // namespace quarvel

void TIM2_Image::Encrypt(char* data, int length, const char* key, int keyLength) {
  if (data == nullptr || length <= 0 || key == nullptr || keyLength <= 0) return;
  // The key repeats over the data. With a 4-byte key, byte 9 is combined with key[1].
  for (int i = 0; i < length; ++i)
    data[i] = static_cast<char>(data[i] ^ key[i % keyLength]);
}

void TIM2_Image::Decrypt(char* data, int length, const char* key, int keyLength) {
  // Exclusive-or undoes itself, so decrypting is the same pass as encrypting.
  Encrypt(data, length, key, keyLength);
}

bool TIM2_Image::LoadWithDecrypt(const UnicodeString& file, char* key, int keyLength) {
  const quarvel::platform::ResolvedPath path = quarvel::platform::ResolveHostPath(file);
  // The old image is closed first, so any failure below leaves the object empty.
  CloseImage();
  if (!path.exists || path.host.empty()) return false;
  decrypted_.clear();
  std::ifstream in(path.host, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Empty files, unreadable files and files above the engine's pixel-byte limit are refused before
  // any memory is reserved.
  if (!in || size <= 0 || size > quarvel::imaging::kMaxPixelBytes) return false;
  in.seekg(0);
  // The plain bytes are kept in the member rather than a local, so they outlive this call.
  decrypted_.resize(static_cast<std::size_t>(size));
  if (!in.read(decrypted_.data(), size)) return false;
  Decrypt(decrypted_.data(), static_cast<int>(decrypted_.size()), key, keyLength);
  image_ = quarvel::imaging::OpenMemory(reinterpret_cast<const std::uint8_t*>(decrypted_.data()),
                                        decrypted_.size());
  return image_ != nullptr;
}

bool TIM2_Image::LoadWithDecrypt(const char* file, char* key, int keyLength) {
  // A null file name becomes an empty one, which the path check then rejects.
  return LoadWithDecrypt(quarvel::AnsiToUnicode(file != nullptr ? file : ""), key, keyLength);
}

bool TIM2_Image::LoadWithDecrypt(const char* data, unsigned long size, char* key, int keyLength) {
  CloseImage();
  if (data == nullptr) return false;
  decrypted_.assign(data, data + size);
  Decrypt(decrypted_.data(), static_cast<int>(decrypted_.size()), key, keyLength);
  image_ = quarvel::imaging::OpenMemory(reinterpret_cast<const std::uint8_t*>(decrypted_.data()),
                                        decrypted_.size());
  return image_ != nullptr;
}
