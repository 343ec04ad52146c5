// The operating-system services the archiver needs beyond its streams:
// file stamps, free space, renaming, directories and deletion.
#pragma once

#include <cstdint>
#include <string>

#include "kiv/portable.h"

// Flushes nothing (streams write straight through) and sets the file's
// access and modification times from the stamp. 1 on success, 0 on failure.
int setfiletime(Stream* s, uint16_t date, uint16_t time);
// Stores the file's modification stamp; 1 on success, 0 on failure (the
// two words are then set to 0).
int getfiletime(Stream* s, uint16_t& date, uint16_t& time);
// Free bytes for drive 0 (the current directory's file system), with the
// cluster size stored; 0 for any other drive or when unknown.
uint32_t diskfree(int drive, uint32_t& cluster_size);
// The existing file becomes the new name; fails (-1) when the new name
// exists already.
int rename_file(const std::string& new_name, const std::string& existing);
int make_directory(const std::string& path);
int delete_file(const std::string& name);
