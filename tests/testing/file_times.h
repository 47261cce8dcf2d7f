// A file's description that holds only a modification time, to give a file
// that time through FileSystem::CopyAttributes.
#ifndef ZORVI_TESTING_FILE_TIMES_H_
#define ZORVI_TESTING_FILE_TIMES_H_

#include "env/file_system.h"

namespace zorvi {

inline FileInfo ModifiedAt(FileTime time) {
  FileInfo info;
  info.modified = time;
  return info;
}

}  // namespace zorvi

#endif  // ZORVI_TESTING_FILE_TIMES_H_
