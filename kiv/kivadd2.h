// The add command's rules of its own: the names of the volumes of a
// multi-volume archive, the modifiers, the scan of an existing archive, the
// fields of a new entry, the generation rules and the erasing of moved
// files.
//
// Volume names:
// Each volume is named from the archive name by a number field that counts
// the volumes: the run of upper-case "X" in the name's last component when
// it has one, else two digits after the stem's sixth character or after a
// "_" appended to a shorter stem. The add command and the extract command
// make the mask once per run and take one name after another from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.h"
#include "kiv/addfname.h"
#include "kiv/portable.h"
#include "kiv/zformat.h"

struct VolumeMask {
    std::string mask;          // the current volume name
    size_t field = 0;          // where the number field starts in `mask`
    size_t width = 2;          // the field's width in digits
    size_t last_component = 0; // where the mask's last component starts
    int16_t counter = 0;       // the number of the current volume
};

inline VolumeMask volume_mask;

// Sets up `volume_mask` from the archive name; the counter starts at 0.
void makemask(std::string_view archive_name);
// Counts on and returns the next volume name. A field that has become too
// narrow grows by one character to its left; at the start of the mask it
// cannot, which is fatal "Can't grow number in mask.".
const std::string& nextvolume();
// True when `name` (a last component) is a volume of the mask: its text
// before the number field, any run of digits, then its text after the
// field, case included.
bool isvolume(std::string_view name);

// ---------------------------------------------------------------------------
// The add command's options, the scan of an existing archive, the fields of a
// new entry, the generation rules and the erasing of moved files.

struct AddOptions {
    bool time_only = false;
    int update = 0;
    int new_only = 0;
    int store_only = 0;
    int move = 0;
    int pack_after = 0;
    int comments = 0;
    int zformat = 0;
    int from_stdin = 0;
    bool keep_dirs = true;
    bool generations = false;
    bool prompt = false;
};

// The size the archive may grow to when nothing limits it.
constexpr int32_t NO_SIZE_LIMIT = 1073741824;

// Reads the modifiers of the command string, the command letter included;
// raises `quiet_count` for "q" and sets `archive_size_limit` for "=" and
// "#". A bad modifier or size is fatal.
AddOptions addoptions(std::string_view command);

struct ScanResult {
    uint16_t latest_date = 0;
    uint16_t latest_time = 0;
    int deleted = 0;
    uint32_t last_entry = 0; // the position of the chain's last entry; 0 for none
};
// Walks the chain from the stream's position, adding every live member to
// the name list; leaves the stream at the terminator. The latest stamp
// starts from the one passed in.
ScanResult scanarchive(Stream* archive, uint16_t latest_date, uint16_t latest_time);

// The long name (when the file's last component differs from the short
// name) and, with `keep_dirs`, the directory. False when a name is longer
// than the one-byte lengths can describe.
[[nodiscard]] bool setnames(DirEntry& entry, std::string_view file_name, bool keep_dirs);
void newentry(DirEntry& entry);
void zentry(DirEntry& entry, const ZHeader& header);

// Records the new generation of a file whose data is in the archive:
// prints "added", "added+", "replaced" or "replaced+", updates the older
// entries in place and carries a comment over to the new entry.
void recordgen(DirEntry& entry, const FoundName& found, Stream* archive,
               const ArchiveHeader& header, int archive_limit, int& deleted);

// Erases every listed file that was added in this run; 1 when one could not
// be erased.
int erasefiles(const std::vector<std::string>& names, const std::vector<bool>& added, int width);
