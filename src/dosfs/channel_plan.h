// Which channel each phase of a run uses. A channel number is reused only by
// phases that never overlap: the configuration is read and closed before the
// first area, the directory index is closed once the work file is written,
// and the work file is read while a list is rebuilt on the others.
//
//   1  the configuration file; then each area's directory index; then the
//      work file as it is read back
//   2  the work file as it is written; then each new plain list
//   3  the backup list, read for its totals and again for its body
//   4  each new colour list
//   5  the area file, open for the whole area loop
#ifndef ZORVI_DOSFS_CHANNEL_PLAN_H_
#define ZORVI_DOSFS_CHANNEL_PLAN_H_

namespace zorvi {

inline constexpr int kConfigChannel = 1;
inline constexpr int kIndexChannel = 1;
inline constexpr int kWorkFileReadChannel = 1;
inline constexpr int kWorkFileWriteChannel = 2;
inline constexpr int kPlainListChannel = 2;
inline constexpr int kBackupChannel = 3;
inline constexpr int kColourListChannel = 4;
inline constexpr int kAreaFileChannel = 5;

// The channels a list's regeneration uses: the work file's and the three of
// the list, closed together after the uploads list and at the end of the run.
inline constexpr int kFirstListChannel = 1;
inline constexpr int kLastListChannel = 4;

}  // namespace zorvi

#endif  // ZORVI_DOSFS_CHANNEL_PLAN_H_
