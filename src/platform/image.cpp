// BMP decoding goes through SDL's own loader; we keep the result as plain
// 32-bit pixels so drawing needs no SDL at all.
#include "platform/image.h"

#include <SDL.h>

#include <memory>

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<Image> DecodeBmpFile(const std::filesystem::path& path) {
  SurfacePtr loaded(SDL_LoadBMP(path.string().c_str()));
  if (!loaded) return std::nullopt;

  Image image;
  // 32-bit files that carry a real alpha channel keep it.
  image.has_alpha = loaded->format->Amask != 0 && loaded->format->BitsPerPixel == 32;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return std::nullopt;

  image.pixels = PixelBuffer(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      image.pixels.at(x, y) = image.has_alpha ? row[x] : (row[x] | kOpaque);
    }
  }
  return image;
}

int ImageTable::Add(Image image) {
  images_.push_back(std::move(image));
  return static_cast<int>(images_.size()) - 1;
}

const Image* ImageTable::Find(int handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= images_.size()) return nullptr;
  return &images_[static_cast<std::size_t>(handle)];
}
