#pragma once
// Colours and brushes.
//
// A colour is 0x00BBGGRR; system colours have the top byte 0xFF and the
// index of the system colour below it.

#include <cstdint>
#include <functional>

enum TColor : int32_t {
  clBlack = 0x000000,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clWhite = 0xFFFFFF,
  clBtnFace = static_cast<int32_t>(0xFF00000Fu),
  clWindowText = static_cast<int32_t>(0xFF000008u),
};

struct TRgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// The colour as it is drawn; system colours come from the platform's palette.
TRgb ColorToRGB(TColor color);

// The fill of a shape. Owners learn of a change through the change hook.
class TBrush {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) {
    color_ = color;
    if (changed_) {
      changed_();
    }
  }
  void SetOnChange(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  TColor color_ = clWhite;
  std::function<void()> changed_;
};
