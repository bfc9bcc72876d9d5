// BMP decoding goes through SDL's own loader; we keep the result as plain
// 32-bit pixels so drawing needs no SDL at all.
#include "platform/image.h"

#include <SDL.h>

#include <fstream>
#include <limits>
#include <memory>

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The common case, 24-bit files, unpacked directly: the background is
// decoded on every tick, and SDL's general converter is several times slower.
void Unpack24Bit(const SDL_Surface& surface, PixelBuffer& out) {
  const SDL_PixelFormat& f = *surface.format;
  const std::uint32_t r_mask = f.Rmask, g_mask = f.Gmask, b_mask = f.Bmask;
  const int r_shift = f.Rshift, g_shift = f.Gshift, b_shift = f.Bshift;
  // BMP files store blue, green, red: already our order once read as a
  // little-endian number.
  const bool same_order = r_mask == 0xFF0000u && g_mask == 0xFF00u && b_mask == 0xFFu;
  for (int y = 0; y < surface.h; ++y) {
    const auto* in = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    std::uint32_t* row = &out.at(0, y);
    const int width = surface.w;
    for (int x = 0; x < width; ++x, in += 3) {
      const std::uint32_t v = in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
      if (same_order) {
        row[x] = kOpaque | v;
      } else {
        row[x] =
            kOpaque | (((v & r_mask) >> r_shift) << 16) | (((v & g_mask) >> g_shift) << 8) | ((v & b_mask) >> b_shift);
      }
    }
  }
}

bool UnpackAny(SDL_Surface& surface, Image& image) {
  SurfacePtr argb(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return false;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) image.pixels.at(x, y) = image.has_alpha ? row[x] : (row[x] | kOpaque);
  }
  return true;
}

}  // namespace

bool DecodeBmpFile(const std::filesystem::path& path, BmpReader& reader, Image& image) {
  // One read of the whole file: SDL's loader alone reads it in many small
  // pieces, and the background is read on every tick.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size <= 0 || size > std::numeric_limits<int>::max()) return false;
  reader.bytes.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(reader.bytes.data()), size)) return false;

  SurfacePtr loaded(SDL_LoadBMP_RW(SDL_RWFromConstMem(reader.bytes.data(), static_cast<int>(reader.bytes.size())), 1));
  if (!loaded) return false;

  // 32-bit files that carry a real alpha channel keep it.
  image.has_alpha = loaded->format->Amask != 0 && loaded->format->BitsPerPixel == 32;
  if (image.pixels.width != loaded->w || image.pixels.height != loaded->h) {
    image.pixels = PixelBuffer(loaded->w, loaded->h);
  }
  if (loaded->format->BytesPerPixel == 3 && SDL_LockSurface(loaded.get()) == 0) {
    Unpack24Bit(*loaded, image.pixels);
    SDL_UnlockSurface(loaded.get());
    return true;
  }
  return UnpackAny(*loaded, image);
}

std::optional<Image> DecodeBmpFile(const std::filesystem::path& path) {
  BmpReader reader;
  Image image;
  if (!DecodeBmpFile(path, reader, image)) return std::nullopt;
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
