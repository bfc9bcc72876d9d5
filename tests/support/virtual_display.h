// A private X server for the tests that need a real display.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/log_file.h"
#include "support/posix_child.h"

// A private X server of the test's own. Xvfb picks a free display number
// itself (-displayfd), taking over the locks killed servers left, and says
// which once it accepts connections: two tests starting servers at once
// never end up on one server. It never resets when its last client goes, so
// a test may open the display again at once.
class VirtualDisplay {
 public:
  VirtualDisplay() : number_file_("xvfb-display-" + std::to_string(getpid()) + ".txt") {
    std::filesystem::remove(number_file_);
    server_ = std::make_unique<PosixChild>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten",
                                                                    "tcp", "-noreset", "-screen", "0", "800x600x24"},
                                           std::vector<std::string>{}, "xvfb.txt", number_file_);
    for (int wait = 0; wait < 1000 && name_.empty(); ++wait) {
      if (server_->WaitFor(std::chrono::milliseconds(10))) break;
      const std::string said = ReadFile(number_file_);
      if (said.find('\n') != std::string::npos) name_ = std::string(":").append(said, 0, said.find('\n'));
    }
    if (name_.empty()) server_.reset();
  }
  // Ended as a test's own kill ends it, so its lock and socket go too.
  ~VirtualDisplay() {
    if (server_ && !server_->WaitFor(std::chrono::milliseconds(0))) Kill(SIGTERM);
    std::error_code ignored;
    std::filesystem::remove(number_file_, ignored);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool running() const { return server_ != nullptr; }
  const std::string& name() const { return name_; }
  void Kill(int signal) {
    server_->Signal(signal);
    if (server_->WaitFor(std::chrono::milliseconds(5000))) {
      // A killed server leaves its lock and socket behind; left there, they
      // would clutter /tmp over many runs. Only while the lock still names
      // it: another server may have taken the number since.
      const std::string number = name_.substr(1);
      const std::string lock = "/tmp/.X" + number + "-lock";
      std::istringstream holder(ReadFile(lock));
      long pid = 0;
      if (holder >> pid && pid == server_->pid()) {
        std::error_code ignored;
        std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
        std::filesystem::remove(lock, ignored);
      }
    }
  }

 private:
  std::string number_file_;
  std::string name_;
  std::unique_ptr<PosixChild> server_;
};
