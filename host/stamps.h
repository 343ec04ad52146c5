// File stamps of open files as MS-DOS date and time words.
#pragma once

#include "common/dosstamp.h"

namespace host {

// The modification time of an open file as a stamp.
bool get_file_stamp(int fd, DosStamp& stamp);
// Sets the access and modification times of an open file.
bool set_file_stamp(int fd, DosStamp stamp);

} // namespace host
