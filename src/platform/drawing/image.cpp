// BMP decoding: our own header checks first, then either our one-pass
// unpacking of plain 24-bit rows or SDL's loader for every other format. The
// result is plain 32-bit pixels, so drawing needs no SDL at all.
#include "platform/drawing/image.h"

#include <SDL.h>

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "platform/drawing/bmp_header.h"

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The stored bytes of the picture's row `y` (0 the top row).
const std::uint8_t* StoredRow(std::span<const std::uint8_t> file, const BmpHeader& header, int y) {
  const std::int64_t stored = header.top_down ? y : header.height - 1 - y;
  return file.data() + header.pixel_offset + stored * header.row_bytes;
}

Bgr24Rows RowsOf(std::span<const std::uint8_t> file, const BmpHeader& header) {
  // A row fits in the file, so its size fits a pointer difference on 32-bit systems too.
  const auto step = static_cast<std::ptrdiff_t>(header.top_down ? header.row_bytes : -header.row_bytes);
  return {StoredRow(file, header, 0), step, header.width, header.height};
}

void SizeImage(Image& image, int width, int height) {
  if (image.pixels.width != width || image.pixels.height != height) image.pixels = PixelBuffer(width, height);
}

// The rules blend a 32-bit file by its fourth byte, while SDL's loader drops
// it when it is zero throughout or when the file's bit masks name no alpha.
void TakeAlphaFromFourthBytes(std::span<const std::uint8_t> file, const BmpHeader& header, PixelBuffer& pixels) {
  for (int y = 0; y < header.height; ++y) {
    const std::uint8_t* stored = StoredRow(file, header, y);
    std::uint32_t* row = &pixels.at(0, y);
    for (int x = 0; x < header.width; ++x) {
      row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(stored[x * 4 + 3]) << 24);
    }
  }
}

AssetProblem DecodeWithSdl(std::span<const std::uint8_t> file, const BmpHeader& header, Image& image) {
  // The headers are checked, so SDL allocates no more than the caps allow.
  SurfacePtr loaded(SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1));
  if (!loaded) return AssetProblem::kCorrupt;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w != header.width || argb->h != header.height) return AssetProblem::kCorrupt;

  SizeImage(image, header.width, header.height);
  image.has_alpha = header.bits_per_pixel == 32;
  const std::size_t row_bytes = static_cast<std::size_t>(header.width) * sizeof(std::uint32_t);
  for (int y = 0; y < header.height; ++y) {
    std::memcpy(&image.pixels.at(0, y),
                static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t{y} * argb->pitch, row_bytes);
  }
  if (image.has_alpha) {
    TakeAlphaFromFourthBytes(file, header, image.pixels);
  } else {
    for (std::uint32_t& pixel : image.pixels.pixels) pixel |= kOpaque;
  }
  return AssetProblem::kNone;
}

AssetProblem DecodeChecked(std::span<const std::uint8_t> file, const BmpHeader& header, Image& image) {
  if (!IsPlain24BitBmp(header)) return DecodeWithSdl(file, header, image);
  SizeImage(image, header.width, header.height);
  image.has_alpha = false;
  DrawBgr24Onto(image.pixels, RowsOf(file, header), 0, 0, false);
  return AssetProblem::kNone;
}

// Runs `work`, turning anything thrown into a problem: no exception leaves
// the platform layer, whatever a file declares.
template <typename Work>
AssetProblem Contained(Work work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return AssetProblem::kTooLarge;
  } catch (const std::exception&) {
    return AssetProblem::kCorrupt;
  }
}

}  // namespace

AssetProblem DecodeBmp(std::span<const std::uint8_t> file, Image& image) {
  return Contained([&] {
    BmpHeader header;
    const AssetProblem problem = ReadBmpHeader(file, header);
    return problem != AssetProblem::kNone ? problem : DecodeChecked(file, header, image);
  });
}

AssetProblem DrawBmp(std::span<const std::uint8_t> file, BackScreenBuffer& screen, int x, int y, bool transparent,
                     Image& scratch) {
  return Contained([&] {
    BmpHeader header;
    AssetProblem problem = ReadBmpHeader(file, header);
    if (problem != AssetProblem::kNone) return problem;
    if (IsPlain24BitBmp(header)) {
      // The common case in one pass: file bytes to screen pixels.
      screen.Draw(RowsOf(file, header), x, y, transparent);
      return AssetProblem::kNone;
    }
    problem = DecodeWithSdl(file, header, scratch);
    if (problem == AssetProblem::kNone) screen.Draw(scratch, x, y, transparent);
    return problem;
  });
}

AssetProblem BmpFileReader::Read(const std::filesystem::path& path) {
  return Contained([&] { return ReadAssetFile(path, kMaxImageFileBytes, bytes_); });
}

AssetProblem BmpFileReader::Load(const std::filesystem::path& path, Image& image) {
  const AssetProblem problem = Read(path);
  return problem != AssetProblem::kNone ? problem : DecodeBmp(bytes_, image);
}

AssetProblem BmpFileReader::Draw(const std::filesystem::path& path, BackScreenBuffer& screen, int x, int y,
                                 bool transparent) {
  const Image* picture = nullptr;
  const AssetProblem problem = Contained([&] { return drawn_.Take(path, bytes_, picture); });
  if (problem == AssetProblem::kNone) screen.DrawKept(*picture, drawn_.version(), x, y, transparent);
  return problem;
}

int ImageTable::Add(Image image) {
  images_.push_back(std::move(image));
  return static_cast<int>(images_.size()) - 1;
}

const Image* ImageTable::Find(int handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= images_.size()) return nullptr;
  return &images_[static_cast<std::size_t>(handle)];
}
