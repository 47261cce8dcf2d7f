// The names of a list's companions, made from its completed DOS name (never
// from the name as the board wrote it, which DOS may pad with blanks): the
// backup list is the name with ".BAK" added, the colour list the name with
// "G" added ("C:\BBS\UTILS" gives "C:\BBS\UTILS.BAK" and "C:\BBS\UTILSG").
#ifndef ZORVI_LISTS_LIST_NAMES_H_
#define ZORVI_LISTS_LIST_NAMES_H_

#include <string>
#include <string_view>

namespace zorvi {

inline std::string BackupListName(std::string_view list_dos) {
  return std::string(list_dos) + ".BAK";
}

inline std::string ColourListName(std::string_view list_dos) { return std::string(list_dos) + "G"; }

}  // namespace zorvi

#endif  // ZORVI_LISTS_LIST_NAMES_H_
