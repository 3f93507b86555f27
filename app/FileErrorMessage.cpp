/*
 * Turns a failed file operation into message text: the error number is looked up in a table of
 * string ids, and the failing step may add a closing text.
 */
#include "FileErrorMessage.h"

#include "LoadResource.h"
#include "Resource.h"

#include <QFile>

#include <cerrno>
#include <system_error>

namespace {

struct Reason {
    int number;
    int text; // string id
};

// The reasons users meet, in their words.
constexpr Reason kReasons[] = {
    {ENOENT, IDS_REASON_NOT_FOUND},
    {EACCES, IDS_REASON_NOT_ALLOWED},
    {EPERM, IDS_REASON_NOT_ALLOWED},
    {EISDIR, IDS_REASON_FOLDER},
    {FileError::kNotRegularFile, IDS_REASON_NOT_REGULAR},
    {ENOSPC, IDS_REASON_DISK_FULL},
    {EDQUOT, IDS_REASON_QUOTA},
    {EROFS, IDS_REASON_READ_ONLY},
    {ENAMETOOLONG, IDS_REASON_NAME_TOO_LONG},
    {ENOMEM, IDS_REASON_NO_MEMORY},
    {EFBIG, IDS_REASON_TOO_BIG},
    {EIO, IDS_REASON_IO},
};

QString ReasonText(int number) {
    for (const Reason& reason : kReasons)
        if (reason.number == number)
            return LoadString(reason.text);
    // A number not in the table, such as EBUSY, puts the system's text, converted from the
    // locale's encoding, into the string's placeholder.
    return LoadString(IDS_REASON_OTHER)
        .arg(QString::fromLocal8Bit(std::generic_category().message(number)));
}

} // namespace

QString FileErrorMessage(const QString& headline, const FileError& error) {
    QString message =
        headline + u'\n' + QFile::decodeName(error.path.c_str()) + u'\n' + ReasonText(error.reason);
    // Restore and Close add to the reason rather than replace it; no separator is inserted, so the
    // string must bring its own.
    if (error.step == FileError::Step::Restore)
        message += LoadString(IDS_RESTORE_FAILED);
    if (error.step == FileError::Step::Close)
        message += LoadString(IDS_CLOSE_FAILED);
    return message;
}
