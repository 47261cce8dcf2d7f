// Host paths as text: absolute paths with "/" between names, whose root is
// "/" on POSIX and "C:/" (a drive) or "//SERVER/SHARE/" (a network share)
// on Windows. What a path's root is, and whether names are found in any
// letter case, is the host's PathStyle; everything else about a host path
// (how long its root is, its parent, its last name, a name joined to it) is
// worked out here, the same for every host.
#ifndef ZORVI_ENV_HOST_PATH_H_
#define ZORVI_ENV_HOST_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvi {

// How the host spells and finds its paths.
struct PathStyle {
  // Roots are drives ("C:/") and shares ("//SERVER/SHARE/"), and a DOS
  // drive letter that no --drive mapping gives names the host's own drive.
  bool drive_letters = false;
  // A name is found in any letter case, accented letters included.
  bool ignores_letter_case = false;
};

// How many bytes at the start of path name its root: 1 for "/", 3 for
// "C:/", the whole "//SERVER/SHARE/" for a share; 0 for a relative path.
std::size_t RootLength(PathStyle style, std::string_view path);

// The host directory that a DOS drive letter names when no --drive mapping
// gives one: the root of that drive ("D:/") on a host with drive letters of
// its own, empty where drive letters mean nothing.
std::string DriveRoot(PathStyle style, char letter);

// name in directory, with one "/" between them also when directory is a
// root ("/", "C:/") or ends in one already.
std::string JoinHostPath(std::string_view directory, std::string_view name);

// The directory that holds path: a root holds itself ("/", "C:/", the whole
// "//SERVER/SHARE/"), and a path without "/" is in the current directory
// (".").
std::string HostParent(PathStyle style, std::string_view path);

// The last name of path, after its last "/"; the whole path when it has none.
std::string_view HostName(std::string_view path);

}  // namespace zorvi

#endif  // ZORVI_ENV_HOST_PATH_H_
