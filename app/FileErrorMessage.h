#pragma once

#include "FileIo.h"

#include <QString>

// What the user is told when a file cannot be read or written: the headline (what could not be
// done), the file's name, and the reason, all in Japanese; the system's own text is added only
// for a reason users rarely meet.
QString FileErrorMessage(const QString& headline, const FileError& error);
