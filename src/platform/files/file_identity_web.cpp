// A file's identity in the browser: what Emscripten's fstat gives (its
// in-memory file system's node number, size, and one time stamp in ms for
// both the modification and the change, which setting the times puts back
// too), and a count of the writes and attribute changes made to each file,
// kept by wrapping the in-memory file system's own write and setattr.
// Under Node.js's real file system (the replay tool) fstat is the host's.
#include <emscripten.h>

#include "platform/files/file_identity_posix.h"

namespace {

// Counting starts with the first identity taken, before that identity is
// read, so every change after it is counted.
// clang-format off
EM_JS(double, pellatine_changes_of_open_file, (int fd), {
  var stream = FS.getStream(fd);
  var node = stream && stream.node;
  if (!node || typeof MEMFS === 'undefined' || !MEMFS.ops_table) return 0;
  if (!MEMFS.pellatineCountsChanges) {
    MEMFS.pellatineCountsChanges = true;
    var count = function(node) { node.pellatineChanges = (node.pellatineChanges || 0) + 1; };
    var file = MEMFS.ops_table.file;
    var write = file.stream.write;
    file.stream.write = function(stream) {
      count(stream.node);
      return write.apply(this, arguments);
    };
    var allocate = file.stream.allocate;
    file.stream.allocate = function(stream) {
      count(stream.node);
      return allocate.apply(this, arguments);
    };
    var setattr = file.node.setattr;
    file.node.setattr = function(node) {
      count(node);
      return setattr.apply(this, arguments);
    };
  }
  return node.pellatineChanges || 0;
});
// clang-format on

}  // namespace

FileIdentity IdentityOfOpenFile(int fd, const struct stat& info) {
  FileIdentity identity = IdentityFromStat(info);
  identity.changes = static_cast<std::uint64_t>(pellatine_changes_of_open_file(fd));
  return identity;
}
