// Frames and masks: a frame is an image with a transparent opening through which the photo
// shows. Beside a frame "X.png" may lie its settings "X.ini" (section "Transparence": the
// opening "Left", "Top", "Right", "Bottom" in frame pixels, and "Contours", a contour image
// laid over the framed photo, relative to the settings' folder) and its mask "X_M.png".
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "library/imaging/ImageObject.h"

// The size of the frame's opening: read from its settings, scaled to the frame's shown size
// when `shown` is given; *shown itself when the frame has no settings file.
SIZE GetTaillePortraitCadre(TIM2_Image* frame, SIZE* shown);

// Frames *photo with the frame and its settings file; a valid result replaces (and
// destroys) *photo. A frame without settings is painted onto *photo itself.
void AjouterCadre(TIM2_Image** photo, TIM2_Image* frame, bool fitFrameToPhoto, SIZE* size,
                  bool withContours);

// The manager of framed photos: frames loaded once, and a cache of framed photos by photo,
// frame, size and mode (at most 21 records; the least used goes first).
class TGestMasques {
 public:
  // One framed photo of the cache, with what it was made from.
  struct Record {
    int useCount = 0;  // times the photo was asked for; the least used record is evicted first
    bool fitFrameToPhoto = false;       // the mode it was framed in
    int width = 0;                      // the size asked for (0 x 0 when none was given)
    int height = 0;                     // see width
    AnsiString photoFile;               // the photo's file
    AnsiString frameFile;               // the frame's file
    std::unique_ptr<TIM2_Image> image;  // the framed photo, owned by the record
  };

  TGestMasques() = default;
  ~TGestMasques() { Free(); }
  TGestMasques(const TGestMasques&) = delete;
  TGestMasques& operator=(const TGestMasques&) = delete;

  // The framed photo, owned by the manager (valid until its record is evicted or replaced);
  // null when the photo file does not exist or cannot be loaded.
  TIM2_Image* GetImageWithMasque(const AnsiString& photoFile, const AnsiString& frameFile,
                                 bool fitFrameToPhoto, SIZE* size);
  // The record of this photo and frame when its size and mode match; a record of the same
  // photo and frame made otherwise is destroyed. Null when none matches.
  Record* FindDataImg(const AnsiString& photoFile, const AnsiString& frameFile, int width,
                      int height, bool fitFrameToPhoto);
  // Evicts the record with the lowest use count (the first of them on a tie).
  void NettoyerVecteur();
  // Destroys every frame and record.
  void Free();

  // The cached records, oldest first.
  const std::vector<std::unique_ptr<Record>>& Records() const { return records_; }
  // The number of frames loaded.
  std::size_t FrameCount() const { return frames_.size(); }

 private:
  std::vector<std::unique_ptr<TIM2_Image>> frames_;
  std::map<AnsiString, int> frameIndex_;
  std::vector<std::unique_ptr<Record>> records_;
};

// The application's manager; the library does not create it.
extern TGestMasques* GestMasques;
