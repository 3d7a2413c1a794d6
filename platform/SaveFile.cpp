#include "platform/SaveFile.h"

#include <QSaveFile>

namespace platform {

bool commitSaveFile(QSaveFile &file)
{
    // Not committed, the temporary file goes with the QSaveFile and the old
    // one stays; errorString() keeps the failed write's reason.
    if (!file.flush())
        return false;
    return file.commit();
}

} // namespace platform
