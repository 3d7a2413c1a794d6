#pragma once

// Puts a file written through QSaveFile in place of the old one, or leaves
// the old one as it was.
//
// QSaveFile::commit() does not see a write that failed while its bytes still
// sat in the file's buffer (a full disk, a file size limit): it renames what
// reached the disk, often nothing, over the old file and says it succeeded.
// The buffer is flushed first here, so such a failure is seen and the
// temporary file is dropped.

class QSaveFile;

namespace platform {

// True when the file now holds everything written to it; false otherwise,
// with the reason in file.errorString(): the old file stays untouched, and
// the temporary one goes when the QSaveFile does.
bool commitSaveFile(QSaveFile &file);

} // namespace platform
