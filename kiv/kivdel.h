// Delete, undelete and generation limits: the commands that change members
// (or, for the archive's own generation settings, the header) in place,
// without moving any data.
//
// "D" marks the selected members deleted and with "P" packs the archive
// afterwards when it deleted any; "U" marks deleted members live again; "g"
// sets, raises or lowers the generation limit or number of the selected
// members, or with "A" the archive's generation limit and whether its
// generations are on. Every changed entry is written back at once, so an
// interrupted run leaves the members before the interruption changed and
// the rest as they were.
#pragma once

#include <string>

constexpr int KIVDEL_UNDELETE = 0;
constexpr int KIVDEL_DELETE = 1;
constexpr int KIVDEL_GENERATIONS = 2;

// `modifiers` is the command word, command letter first; `mode` is one of
// the three above. Every failure is fatal.
void kivdel(const std::string& archive, const std::string& modifiers, int mode);
