// A colour list file on the host turned into its page: read in pieces and
// converted as it is read, so a list of any length takes the same memory.
#ifndef ZORVI_WEB_LIST_FILE_PAGE_H_
#define ZORVI_WEB_LIST_FILE_PAGE_H_

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "dosfs/directory_cache.h"
#include "env/file_system.h"
#include "web/page.h"

namespace zorvi {

// Takes the page in pieces; an error stops the conversion.
using PageWriter = std::function<std::error_code(std::string_view)>;

// The page of the colour list at list_path (a host path), handed to write.
// The error is that of reading the list, or the one that write gave: the
// caller tells the two apart by its own writer.
std::error_code ConvertListFile(FileSystem& fs, const std::string& list_path,
                                const ListPageInfo& info, const PageWriter& write);

// The same for a list made elsewhere: the title comes from the list's own
// header, or is the file's name when it has none.
std::error_code ConvertStandaloneListFile(FileSystem& fs, const std::string& list_path,
                                          const PageWriter& write);

// Replaces the page at page_path (a host path) whole with the page of the
// colour list at list_path, through a temporary file beside it, as every
// output is replaced, with the permission bits, owner and group of like; on
// any failure the earlier page stays as it was. Empty when the page is
// replaced, else words for standard error: "reading LIST: no such file"
// when the list cannot be read, the host's reason when the page cannot be
// written.
std::string ReplaceListPage(DirectoryCache& directories, const std::string& list_path,
                            const std::string& page_path, const ListPageInfo& info,
                            const FileInfo& like);

}  // namespace zorvi

#endif  // ZORVI_WEB_LIST_FILE_PAGE_H_
