// What the extractor prints for its list command: the full listing with
// sizes, dates and marks (and comments with "c"), the fast listing of names
// five to a row, the total of each archive and the grand total of a run.
#pragma once

#include <cstdint>

#include "common/records.h"

namespace pelk {

struct ListingState {
    // per archive
    uint32_t archive_unpacked = 0;
    uint32_t archive_stored = 0;
    uint16_t archive_count = 0;
    bool first_line = true;
    uint16_t columns = 0;
    // whole run
    uint32_t grand_unpacked = 0;
    uint32_t grand_stored = 0;
    uint16_t grand_count = 0;
    uint16_t archives_opened = 0;
};
extern ListingState listing;

// Resets the per-archive items when an archive is started.
void start_archive_listing();
// `name` is the member's name as the driver holds it (folded when patterns
// compared it); modifier 'f' gives the fast listing, 'c' the full listing
// with the member's comment.
void listmember(const DirEntry& entry, const char* name, int archive_handle, char modifier);
void showcmnt(const DirEntry& entry, int archive_handle);
void listend();
void listtotal();

} // namespace pelk
