// Preparing the frame folder and naming the frames in it.
#include "frame_folder.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/command_line/utf8_arguments.h"
#include "platform/drawing/png_writer.h"

namespace fs = std::filesystem;

bool PrepareFrameFolder(const std::string& folder, std::string& error) {
  const fs::path path = PathFromUtf8(folder);
  std::error_code failure;
  // Makes missing parents too, and a folder that is already there is not an error.
  fs::create_directories(path, failure);
  if (failure || !fs::is_directory(path)) {
    error = "cannot use the frame folder '" + folder +
            "': " + (failure ? failure.message() : std::string("it exists and is not a folder"));
    return false;
  }
  // Permissions alone do not tell (a read-only mount, or running as root), so
  // write a file and take it away again.
  const fs::path probe = path / (std::string(".pellatine-replay-probe-") + std::to_string(::getpid()));
  bool writable = false;
  {
    std::ofstream out(probe, std::ios::binary);
    // Small writes stay in the stream's buffer; the flush makes a failure show now.
    writable = out.is_open() && (out << 'x') && out.flush();
  }
  fs::remove(probe, failure);
  if (!writable) {
    error = "cannot write in the frame folder '" + folder + "'";
    return false;
  }
  return true;
}

// 999 gives 6 and 1234567 gives 7. With one width for the whole run, sorting the files by name
// also sorts them by tick.
int FrameNumberWidth(std::uint64_t last_tick) {
  int digits = 1;
  for (std::uint64_t rest = last_tick; rest >= 10; rest /= 10) ++digits;
  return digits < 6 ? 6 : digits;
}

// Tick 42 at width 6 becomes 000042.png; a number longer than `width` is kept whole.
std::string FramePath(const std::string& folder, std::uint64_t tick, int width) {
  std::string number = std::to_string(tick);
  if (static_cast<int>(number.size()) < width) number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
  // Joined as text: the UTF-8 name stays UTF-8 on every home.
  const bool ends_in_separator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (ends_in_separator ? "" : "/") + number + ".png";
}

// The picture is written under a ".part" name and renamed once complete, so a write that fails
// midway never leaves a broken picture under the final name.
bool WriteFrameFile(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
                    std::string& error) {
  const std::vector<std::uint8_t> png = EncodePng(width, height, argb);
  const fs::path whole = PathFromUtf8(path);
  fs::path part = whole;
  part += ".part";
  bool ok = false;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    ok = out.is_open() &&
         out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())) && out.flush();
    // Closed by hand because an error in the last write would go unnoticed in the destructor.
    out.close();
    ok = ok && !out.fail();
  }
  std::error_code failure;
  if (ok) fs::rename(part, whole, failure);
  if (!ok || failure) {
    // The reason is taken before the clean-up, which reuses `failure` and would overwrite it.
    const std::string reason = failure ? failure.message() : std::string("the disk may be full");
    fs::remove(part, failure);
    error = "cannot write the frame '" + path + "': " + reason;
    return false;
  }
  return true;
}
