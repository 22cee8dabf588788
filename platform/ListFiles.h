#pragma once
// Lists in files: the text of files read into a list window, and a list written to a
// file in a way no failure can cost the file that was there. Both run on any thread
// (the windows run them off the UI thread) and stop for CancelRequested (LongWork.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QStringList>

#include "engine/TableText.h"

class QMimeData;

namespace morvane::platform {

// The most text one list holds (line offsets are 32 bits).
inline constexpr std::uint64_t kMaxListFileBytes = 0xFFFFFFFFull;

struct ListFileText {
    std::string text;
    // What of the files was not text, over all of them: what was made U+FFFD
    // (DecodedText::replaced), and the NULs, which go in as they are but are no
    // character of any list.
    std::size_t replaced = 0;
    std::size_t nulBytes = 0;
};

// The text of the files at `paths`, in order, as the program's text (DecodeText,
// TextDecoding.h; a workbook's first sheet as tab-separated rows, workbook/Workbook.h)
// with CR LF and lone CR made LF; where a file's text does not end in
// a break, one goes before the next file's. Throws Exception, with the message for the
// error box, if a file cannot be opened or read, is a folder or no regular file, is a
// workbook that cannot be read, or the text would pass kMaxListFileBytes. The reading
// shows as `step` in the progress.
ListFileText readListFiles(const QStringList& paths, std::string_view step);

// One text file read into a list as it streams (ListTextStream.h): first its head,
// enough to tell a table by, so that the column can be asked for; then the whole file
// in one pass, decoded and its column taken on the way, nothing of it held whole.
struct ListFileHead {
    // False for a file to read whole (readListFiles): a workbook, or bytes whose
    // encoding only the whole file tells.
    bool streams = false;
    std::optional<TableShape> table;
    std::string text;            // the head's text, breaks LF
    std::uint64_t size = 0;      // the file's size when its head was read
    std::size_t headBytes = 0;   // of them, those the head's text came from
};
// Throws as readListFiles does for a file it cannot read.
ListFileHead readListFileHead(const QString& path, std::string_view step);

// About how many bytes of text the whole file gives with `column` (from 0) of its
// table taken, or its lines as they are: told from its head.
std::size_t expectedTextBytes(const ListFileHead& head, std::optional<std::size_t> column);

struct StreamedListFile {
    // False when the bytes proved not to be what the head said: read the file whole,
    // whatever `sink` was given.
    bool held = true;
    std::size_t textBytes = 0, longLines = 0;
    std::size_t replaced = 0, nulBytes = 0;   // as ListFileText counts them
};
// The file whose head is `head`, read again from its start and given to `sink` in
// pieces as it is read: the lines of `column` of its table, or its lines as they are,
// breaks LF. Stops when `sink` returns false (cancelled). Throws as readListFiles does.
StreamedListFile streamListFile(const QString& path, const ListFileHead& head, std::optional<std::size_t> column,
                                const std::function<bool(std::string_view text)>& sink, std::string_view step);

// Writes `text` (LF breaks) to the file at `path`, with a final break unless it is
// empty or ends in one: every line followed by one. The text goes into a new file
// beside the target, which then takes the target's name (and an old file's
// permissions) at once; through a symbolic link, the file it points to is replaced.
// An old file the user may not write is refused, as writing into it would be: the
// folder's permission alone would let the new file take its place. On any failure
// nothing is left behind and an old file is as it was; throws Exception with the
// message for the error box.
void writeListFile(const QString& path, std::string_view text);

// The files a drag carries, when it carries local files only (a file manager's
// drag); none for anything else, such as a link from a web page.
QStringList droppedFiles(const QMimeData* data);

} // namespace morvane::platform
