// The board that the Windows end-to-end tests run on: one area, whose
// directory index UTILS\DIR.IDX names one list.
#ifndef ZORVI_WIN32_ONE_AREA_BOARD_H_
#define ZORVI_WIN32_ONE_AREA_BOARD_H_

#include <string>

#include "testing/board_bytes.h"
#include "testing/board_dir.h"
#include "testing/small_board.h"

namespace zorvi {

inline constexpr char kOneAreaConfig[] = "Owl BBS\r\nx1\r\nAREAS.DAT\r\nSCAN:X\r\n";

// Writes the configuration, the area file and the index naming dos_list, in
// folder below the board's root ("" for the root itself).
inline void WriteOneAreaBoard(const BoardDir& board, const std::string& dos_list,
                              const std::string& folder = "") {
  SmallBoard()
      .Config(kOneAreaConfig)
      .Area("Utils", "UTILS\\UPLOADS", "UTILS\\DIR.IDX")
      .Listed(dos_list, "DOS Tools")
      .WriteTo(board, folder);
}

}  // namespace zorvi

#endif  // ZORVI_WIN32_ONE_AREA_BOARD_H_
